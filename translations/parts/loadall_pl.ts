<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>TableViewPage</name>
    <message>
        <source>Loading all rows was cancelled; the table shows what it showed before.</source>
        <translation>Wczytywanie wszystkich wierszy anulowano; tabela pokazuje to, co pokazywała wcześniej.</translation>
    </message>
    <message>
        <source>The change of grouping was cancelled; the table shows what it showed before.</source>
        <translation>Zmianę grupowania anulowano; tabela pokazuje to, co pokazywała wcześniej.</translation>
    </message>
</context>
</TS>
