<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>Framework</name>
    <message>
        <source>The file %1 is a pipe. An archive of this kind is an SQLite database and must be a regular file.</source>
        <translation>Plik %1 jest potokiem. Archiwum tego rodzaju jest bazą danych SQLite i musi być zwykłym plikiem.</translation>
    </message>
</context>
<context>
    <name>ZelDXPqdifParser</name>
    <message>
        <source>The file may end early: its last record names a next one.</source>
        <translation>Plik może kończyć się przedwcześnie: jego ostatni rekord wskazuje następny.</translation>
    </message>
</context>
</TS>
