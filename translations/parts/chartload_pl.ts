<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>AbstractChartModel</name>
    <message>
        <source>Counting the values of each parameter</source>
        <translation>Liczenie wartości każdego parametru</translation>
    </message>
    <message>
        <source>Loading of the chart was cancelled.</source>
        <translation>Wczytywanie wykresu zostało anulowane.</translation>
    </message>
    <message>
        <source>Loading of the chart section was cancelled; the section shown stays.</source>
        <translation>Wczytywanie sekcji wykresu zostało anulowane; pokazana sekcja pozostaje.</translation>
    </message>
</context>
</TS>
