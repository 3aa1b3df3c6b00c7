<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>AbstractReportModel</name>
    <message>
        <source>Creating the report was cancelled; the report shown stays.</source>
        <translation>Tworzenie raportu zostało anulowane; pokazany raport pozostaje.</translation>
    </message>
</context>
<context>
    <name>PdfConverter</name>
    <message>
        <source>Laying out the pages</source>
        <translation>Układanie stron</translation>
    </message>
    <message>
        <source>Writing the pages</source>
        <translation>Zapisywanie stron</translation>
    </message>
    <message>
        <source>Exporting to PDF was cancelled; no file was written.</source>
        <translation>Eksport do PDF został anulowany; nie zapisano żadnego pliku.</translation>
    </message>
</context>
</TS>
