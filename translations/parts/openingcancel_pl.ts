<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>Framework</name>
    <message>
        <source>The temporary folder %1 cannot take the data of the opened file: %2</source>
        <translation>Folder tymczasowy %1 nie może przyjąć danych otwieranego pliku: %2</translation>
    </message>
</context>
</TS>
