<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>ZelBCsvParser</name>
    <message>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
</context>
<context>
    <name>ZelACsvParser</name>
    <message>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
</context>
<context>
    <name>WexACsvParser</name>
    <message>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
</context>
<context>
    <name>WexBCsvParser</name>
    <message>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
</context>
<context>
    <name>WexCCsvParser</name>
    <message>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
</context>
<context>
    <name>MoxAparser</name>
    <message>
        <source>Values of the file that cannot be read, stored as written: %1</source>
        <translation>Wartości pliku, których nie można odczytać, zapisane bez zmian: %1</translation>
    </message>
</context>
<context>
    <name>moxbcsvparser</name>
    <message>
        <source>Values of the file that cannot be read, stored as written: %1</source>
        <translation>Wartości pliku, których nie można odczytać, zapisane bez zmian: %1</translation>
    </message>
</context>
</TS>
