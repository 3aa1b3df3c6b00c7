<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>Framework</name>
    <message>
        <source>Waiting for another import into this database to end</source>
        <translation>Czekanie na koniec innego importu do tej bazy danych</translation>
    </message>
    <message>
        <source>Another copy of the program is importing into %1: this import waits for it to end.</source>
        <translation>Inna kopia programu importuje do %1: ten import czeka na jej koniec.</translation>
    </message>
</context>
<context>
    <name>ImportLock</name>
    <message>
        <source>The database cannot be locked against imports of other copies of the program: %1 (%2)</source>
        <translation>Nie można zablokować bazy danych przed importem innych kopii programu: %1 (%2)</translation>
    </message>
</context>
</TS>
