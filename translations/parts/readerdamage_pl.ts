<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>ZelBCsvParser</name>
    <message>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
    <message>
        <source>Values of the file that cannot be read, stored as no value: %1</source>
        <translation>Wartości pliku, których nie można odczytać, zapisane jako brak wartości: %1</translation>
    </message>
</context>
<context>
    <name>ZelACsvParser</name>
    <message>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
    <message>
        <source>Values of the file that cannot be read, stored as no value: %1</source>
        <translation>Wartości pliku, których nie można odczytać, zapisane jako brak wartości: %1</translation>
    </message>
</context>
<context>
    <name>WexACsvParser</name>
    <message>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
    <message>
        <source>Values of the file that cannot be read, stored as no value: %1</source>
        <translation>Wartości pliku, których nie można odczytać, zapisane jako brak wartości: %1</translation>
    </message>
    <message>
        <source>Rows of the file with fewer values than its header names, read by position: %1</source>
        <translation>Wiersze pliku z mniejszą liczbą wartości, niż podaje nagłówek, odczytane według pozycji: %1</translation>
    </message>
</context>
<context>
    <name>WexBCsvParser</name>
    <message>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
    <message>
        <source>Values of the file that cannot be read, stored as no value: %1</source>
        <translation>Wartości pliku, których nie można odczytać, zapisane jako brak wartości: %1</translation>
    </message>
    <message>
        <source>Rows of the file with fewer values than its header names, read by position: %1</source>
        <translation>Wiersze pliku z mniejszą liczbą wartości, niż podaje nagłówek, odczytane według pozycji: %1</translation>
    </message>
</context>
<context>
    <name>WexCCsvParser</name>
    <message>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
    <message>
        <source>Values of the file that cannot be read, stored as no value: %1</source>
        <translation>Wartości pliku, których nie można odczytać, zapisane jako brak wartości: %1</translation>
    </message>
    <message>
        <source>Rows of the file with fewer values than its header names, read by position: %1</source>
        <translation>Wiersze pliku z mniejszą liczbą wartości, niż podaje nagłówek, odczytane według pozycji: %1</translation>
    </message>
</context>
<context>
    <name>QuilACsvParser</name>
    <message>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <source>Values of the file that cannot be read, stored as no value: %1</source>
        <translation>Wartości pliku, których nie można odczytać, zapisane jako brak wartości: %1</translation>
    </message>
    <message>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
</context>
<context>
    <name>ZelCAlarmParser</name>
    <message>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
</context>
<context>
    <name>ZelCAuditParser</name>
    <message>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
</context>
<context>
    <name>ZelCDipSwellParser</name>
    <message>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
</context>
<context>
    <name>MoxBTotalizerParser</name>
    <message>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
</context>
<context>
    <name>moxbauditparser</name>
    <message>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
</context>
</TS>
