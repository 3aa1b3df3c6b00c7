<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>Framework</name>
    <message>
        <source>The rows of the file %1 could not be put in time order: %2</source>
        <translation>Nie udało się uporządkować wierszy pliku %1 według czasu: %2</translation>
    </message>
</context>
<context>
    <name>OrderedArchiveRows</name>
    <message>
        <source>Putting the rows in time order</source>
        <translation>Porządkowanie wierszy według czasu</translation>
    </message>
    <message>
        <source>The temporary folder cannot take the rows of the file.</source>
        <translation>Folder tymczasowy nie może przyjąć wierszy pliku.</translation>
    </message>
</context>
</TS>
