<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>Framework</name>
    <message>
        <source>Checking the file</source>
        <translation>Sprawdzanie pliku</translation>
    </message>
    <message>
        <source>Preparing the table</source>
        <translation>Przygotowanie tabeli</translation>
    </message>
    <message>
        <source>Preparing the chart</source>
        <translation>Przygotowanie wykresu</translation>
    </message>
    <message>
        <source>Preparing the report</source>
        <translation>Przygotowanie raportu</translation>
    </message>
    <message>
        <source>Opening the views</source>
        <translation>Otwieranie widoków</translation>
    </message>
    <message>
        <source>The temporary folder %1 cannot take the data of the opened file: %2</source>
        <translation>Folder tymczasowy %1 nie może przyjąć danych otwieranego pliku: %2</translation>
    </message>
</context>
</TS>
