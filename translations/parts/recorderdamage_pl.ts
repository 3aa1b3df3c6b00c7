<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>moxbcsvparser</name>
    <message>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Wiersz %1 nie został odczytany: nie ma końca wiersza (plik kończy się w jego środku).</translation>
    </message>
    <message>
        <source>Line %1 was skipped: %2.</source>
        <translation>Pominięto wiersz %1: %2.</translation>
    </message>
    <message>
        <source>it has %1 fields, the header %2</source>
        <translation>liczba jego pól wynosi %1, a nagłówka %2</translation>
    </message>
    <message>
        <source>its date and time &quot;%1 %2&quot; cannot be read</source>
        <translation>nie można odczytać jego daty i godziny &quot;%1 %2&quot;</translation>
    </message>
    <message>
        <source>%1 more skipped lines are not listed.</source>
        <translation>Nie wymieniono kolejnych pominiętych wierszy: %1.</translation>
    </message>
    <message>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
</context>
<context>
    <name>MoxAparser</name>
    <message>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Wiersz %1 nie został odczytany: nie ma końca wiersza (plik kończy się w jego środku).</translation>
    </message>
    <message>
        <source>its %1 fields do not form whole groups of register, name and value</source>
        <translation>jego pola (%1) nie tworzą pełnych grup rejestru, nazwy i wartości</translation>
    </message>
</context>
<context>
    <name>RecorderFile</name>
    <message>
        <source>The file %1 holds no record: it is empty.</source>
        <translation>Plik %1 nie zawiera żadnego rekordu: jest pusty.</translation>
    </message>
    <message>
        <source>The file %1 holds no record: it holds only NUL bytes.</source>
        <translation>Plik %1 nie zawiera żadnego rekordu: zawiera tylko bajty NUL.</translation>
    </message>
    <message>
        <source>The file %1 holds no record: it holds only its header line.</source>
        <translation>Plik %1 nie zawiera żadnego rekordu: zawiera tylko wiersz nagłówka.</translation>
    </message>
    <message>
        <source>The file %1 holds no record: none of its lines could be read.</source>
        <translation>Plik %1 nie zawiera żadnego rekordu: żadnego z jego wierszy nie udało się odczytać.</translation>
    </message>
    <message>
        <source>The file %1 holds no record: none of its lines holds a value.</source>
        <translation>Plik %1 nie zawiera żadnego rekordu: żaden z jego wierszy nie zawiera wartości.</translation>
    </message>
</context>
</TS>
