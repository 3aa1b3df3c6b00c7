<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>MoxAparser</name>
    <message>
        <source>it holds more fields than a header names: a record is joined to it</source>
        <translation>zawiera więcej pól, niż nazywa nagłówek: dołączony jest do niego rekord</translation>
    </message>
</context>
<context>
    <name>ZelDXPqdifParser</name>
    <message>
        <source>Storing the file in the database</source>
        <translation>Zapisywanie pliku w bazie danych</translation>
    </message>
</context>
</TS>
