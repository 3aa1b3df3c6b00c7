<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CsvConverter</name>
    <message>
        <source>An earlier file was kept beside the chosen one by an export that did not end: %1</source>
        <translation>An earlier file was kept beside the chosen one by an export that did not end: %1</translation>
    </message>
</context>
<context>
    <name>PdfConverter</name>
    <message>
        <source>An earlier file was kept beside the chosen one by an export that did not end: %1</source>
        <translation>An earlier file was kept beside the chosen one by an export that did not end: %1</translation>
    </message>
</context>
</TS>
