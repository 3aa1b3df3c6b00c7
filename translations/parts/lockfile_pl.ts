<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>ArchiveManager</name>
    <message>
        <source>The database %1 has more than one name (hard links): copies of the program using different names cannot be kept apart. Keep one name and try again.</source>
        <translation>Baza danych %1 ma więcej niż jedną nazwę (dowiązania twarde): kopii programu używających różnych nazw nie da się od siebie oddzielić. Zostaw jedną nazwę i spróbuj ponownie.</translation>
    </message>
    <message>
        <source>The database %1 has more than one name (hard links): nothing is written into it while it has, and the indexes and columns that opening adds are left out.</source>
        <translation>Baza danych %1 ma więcej niż jedną nazwę (dowiązania twarde): dopóki tak jest, nic nie jest do niej zapisywane, a indeksy i kolumny dodawane przy otwieraniu zostają pominięte.</translation>
    </message>
</context>
</TS>
