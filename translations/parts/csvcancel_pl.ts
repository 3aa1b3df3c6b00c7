<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>CsvConverter</name>
    <message>
        <source>Reading the table</source>
        <translation>Czytanie tabeli</translation>
    </message>
    <message>
        <source>Writing the rows</source>
        <translation>Zapis wierszy</translation>
    </message>
    <message>
        <source>CSV export was cancelled; no file was written.</source>
        <translation>Eksport do CSV został anulowany; nie zapisano żadnego pliku.</translation>
    </message>
</context>
</TS>
