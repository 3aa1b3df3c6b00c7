<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>CsvConverter</name>
    <message>
        <source>An earlier file was kept beside the chosen one by an export that did not end: %1</source>
        <translation>Wcześniejszy plik został zachowany obok wybranego przez eksport, który się nie zakończył: %1</translation>
    </message>
</context>
<context>
    <name>PdfConverter</name>
    <message>
        <source>An earlier file was kept beside the chosen one by an export that did not end: %1</source>
        <translation>Wcześniejszy plik został zachowany obok wybranego przez eksport, który się nie zakończył: %1</translation>
    </message>
</context>
</TS>
