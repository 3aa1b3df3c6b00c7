<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>StagedFiles</name>
    <message>
        <source>The folder of %1 takes no new files: the file is written in place under its name, and it is incomplete until the export ends.</source>
        <translation>Folder pliku %1 nie przyjmuje nowych plików: plik jest zapisywany w miejscu, pod swoją nazwą, i pozostaje niekompletny do końca eksportu.</translation>
    </message>
    <message>
        <source>The file under the name %1 may be incomplete: it was written in place.</source>
        <translation>Plik o nazwie %1 może być niekompletny: był zapisywany w miejscu.</translation>
    </message>
    <message>
        <source>The new file %1 is in place, but its folder could not be brought to the disk: the file may not survive a power loss.</source>
        <translation>Nowy plik %1 jest na swoim miejscu, ale nie udało się utrwalić jego folderu na dysku: plik może nie przetrwać zaniku zasilania.</translation>
    </message>
    <message>
        <source>An earlier file was kept beside the chosen one by an export that did not end: %1</source>
        <translation>Wcześniejszy plik został zachowany obok wybranego przez eksport, który się nie zakończył: %1</translation>
    </message>
</context>
<context>
    <name>CsvConverter</name>
    <message>
        <source>CSV export was cancelled.</source>
        <translation>Eksport do CSV został anulowany.</translation>
    </message>
</context>
<context>
    <name>PdfConverter</name>
    <message>
        <source>Exporting to PDF was cancelled.</source>
        <translation>Eksport do PDF został anulowany.</translation>
    </message>
    <message>
        <source>The PDF file was not written whole.</source>
        <translation>Plik PDF nie został zapisany w całości.</translation>
    </message>
</context>
</TS>
