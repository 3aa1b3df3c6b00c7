<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL" sourcelanguage="en">
<context>
    <name>AboutDialog</name>
    <message>
        <location filename="../forms/AboutDialog.ui" line="+6"/>
        <source>About Quorlog</source>
        <translation>O programie Quorlog</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>© 2026 The Quorlog developers. All rights reserved.</source>
        <translation>© 2026 Twórcy Quorlog. Wszelkie prawa zastrzeżone.</translation>
    </message>
    <message>
        <location line="+20"/>
        <location filename="../app/AboutDialog.cpp" line="+30"/>
        <source>This application runs on the framework Qt %1 (LGPL Version 3)</source>
        <translation>Aplikacja działa na bibliotece Qt %1 (LGPL w wersji 3)</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Some of the icons from: &lt;a href=&quot;https://quorlog.example.org/icons&quot;&gt;the Quorlog icon set&lt;/a&gt;</source>
        <translation>Część ikon pochodzi z: &lt;a href=&quot;https://quorlog.example.org/icons&quot;&gt;zestawu ikon Quorlog&lt;/a&gt;</translation>
    </message>
    <message>
        <location filename="../app/AboutDialog.cpp" line="-3"/>
        <source>Version: </source>
        <translation>Wersja: </translation>
    </message>
</context>
<context>
    <name>AbstractChartModel</name>
    <message>
        <location filename="../charts/AbstractChartModel.cpp" line="+121"/>
        <location line="+53"/>
        <source>Loading data</source>
        <translation>Ładowanie danych</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Counting the values of each parameter</source>
        <translation>Liczenie wartości każdego parametru</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Loading of the chart was cancelled.</source>
        <translation>Wczytywanie wykresu zostało anulowane.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Loading of the chart section was cancelled; the section shown stays.</source>
        <translation>Wczytywanie sekcji wykresu zostało anulowane; pokazana sekcja pozostaje.</translation>
    </message>
    <message>
        <location line="+150"/>
        <location filename="../charts/RecorderArchiveChartModel.cpp" line="+276"/>
        <location filename="../charts/RecorderFilteredChartModel.cpp" line="+610"/>
        <source>Loaded %1 records for %2 parameters in: %3 ms</source>
        <translation>Wczytano %1 rekordów dla %2 parametrów w: %3 ms</translation>
    </message>
</context>
<context>
    <name>AbstractReportModel</name>
    <message>
        <location filename="../reports/AbstractReportModel_rows.cpp" line="+202"/>
        <source>Creating report...</source>
        <translation>Tworzenie raportu...</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Creating the report was cancelled; the report shown stays.</source>
        <translation>Tworzenie raportu zostało anulowane; pokazany raport pozostaje.</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Report created in: %1 ms. Number of selected parameters: %2.</source>
        <translation>Raport utworzono w: %1 ms. Liczba wybranych parametrów: %2.</translation>
    </message>
    <message>
        <location line="+33"/>
        <location line="+203"/>
        <location line="+68"/>
        <source>Error: SQL Query Failed!</source>
        <translation>Błąd: zapytanie SQL nie powiodło się!</translation>
    </message>
    <message>
        <location line="-194"/>
        <location line="+119"/>
        <source>Loading data...</source>
        <translation>Wczytywanie danych...</translation>
    </message>
    <message>
        <location line="-113"/>
        <location line="+1"/>
        <source>Error during loading records!</source>
        <translation>Błąd podczas wczytywania rekordów!</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Error</source>
        <translation>Błąd</translation>
    </message>
    <message>
        <location line="+76"/>
        <source> MIN</source>
        <translation> MIN</translation>
    </message>
    <message>
        <location line="+0"/>
        <source> AVG</source>
        <translation> ŚR</translation>
    </message>
    <message>
        <location line="+0"/>
        <source> MAX</source>
        <translation> MAX</translation>
    </message>
    <message>
        <location line="+1"/>
        <source> INC</source>
        <translation> PRZYR</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Start date</source>
        <translation>Data początkowa</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>End date</source>
        <translation>Data końcowa</translation>
    </message>
    <message>
        <location line="+39"/>
        <location filename="../reports/RecorderReportModel.cpp" line="+148"/>
        <source>Error: No records found!</source>
        <translation>Błąd: nie znaleziono rekordów!</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Error: No parameters selected!</source>
        <translation>Błąd: nie wybrano parametrów!</translation>
    </message>
    <message>
        <location line="+66"/>
        <source>MIN</source>
        <translation>MIN</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>AVG</source>
        <translation>ŚR</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>MAX</source>
        <translation>MAX</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>INC</source>
        <translation>PRZYR</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Start Time</source>
        <translation>Czas początkowy</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>End Time</source>
        <translation>Czas końcowy</translation>
    </message>
</context>
<context>
    <name>AddEnergyTariffDialog</name>
    <message>
        <location filename="../forms/AddEnergyTariffDialog.ui" line="+6"/>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Tariff name:</source>
        <translation>Nazwa taryfy:</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>SAVE TARIFF</source>
        <translation>ZAPISZ TARYFĘ</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>CANCEL</source>
        <translation>ANULUJ</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>My example tariff 1</source>
        <translation>Moja przykładowa taryfa 1</translation>
    </message>
</context>
<context>
    <name>ArchiveManager</name>
    <message>
        <location filename="../database/ApplicationDatabaseFile.cpp" line="+55"/>
        <source>The database file %1 was deleted or replaced while it was open. Nothing was written to it; open the database again.</source>
        <translation>Plik bazy danych %1 został usunięty lub zastąpiony, gdy był otwarty. Nic do niego nie zapisano; otwórz bazę ponownie.</translation>
    </message>
    <message>
        <location filename="../database/ArchiveManager.cpp" line="+150"/>
        <location line="+103"/>
        <location line="+182"/>
        <location line="+13"/>
        <location filename="../app/ApplyFiltersWorker.cpp" line="+48"/>
        <source>Database is not opened.</source>
        <translation>Baza danych nie jest otwarta.</translation>
    </message>
    <message>
        <location line="-222"/>
        <source>The temporary folder %1 cannot take the data of the import: %2</source>
        <translation>Folder tymczasowy %1 nie może przyjąć danych importu: %2</translation>
    </message>
    <message>
        <location line="+250"/>
        <source>The Quorlog database has been updated.</source>
        <translation>Baza danych Quorlog została zaktualizowana.</translation>
    </message>
    <message>
        <location filename="../database/ArchiveManager_devices.cpp" line="+69"/>
        <source>Device with this name already exists.</source>
        <translation>Urządzenie o tej nazwie już istnieje.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Device &quot;%1&quot; already exists. Names that differ only in letter case would share its data columns.</source>
        <translation>Urządzenie &quot;%1&quot; już istnieje. Nazwy różniące się tylko wielkością liter dzieliłyby jego kolumny danych.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The name &quot;%1&quot; cannot be used beside device &quot;%2&quot;: when a name ends in &quot; (&quot; and another device&apos;s name, their data columns cannot be told apart.</source>
        <translation>Nazwy &quot;%1&quot; nie można użyć obok urządzenia &quot;%2&quot;: gdy nazwa kończy się na &quot; (&quot; i nazwę innego urządzenia, ich kolumn danych nie da się rozróżnić.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Failed to add device.</source>
        <translation>Nie udało się dodać urządzenia.</translation>
    </message>
    <message>
        <location line="+72"/>
        <source>Failed to edit device.</source>
        <translation>Nie udało się zmienić urządzenia.</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>Device &quot;%1&quot; cannot be renamed to &quot;%2&quot;: one of its data columns would take the name of the column &quot;%3&quot; in %4, which holds other data.</source>
        <translation>Nie można zmienić nazwy urządzenia &quot;%1&quot; na &quot;%2&quot;: jedna z jego kolumn danych przyjęłaby nazwę kolumny &quot;%3&quot; w %4, która zawiera inne dane.</translation>
    </message>
    <message>
        <location line="+249"/>
        <source>Failed to remove device.</source>
        <translation>Nie udało się usunąć urządzenia.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Failed to start transaction.</source>
        <translation>Nie udało się rozpocząć transakcji.</translation>
    </message>
    <message>
        <location filename="../database/ApplicationDatabaseFile.cpp" line="+13"/>
        <source>The database %1 has more than one name (hard links): copies of the program using different names cannot be kept apart. Keep one name and try again.</source>
        <translation>Baza danych %1 ma więcej niż jedną nazwę (dowiązania twarde): kopii programu używających różnych nazw nie da się od siebie oddzielić. Zostaw jedną nazwę i spróbuj ponownie.</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>The database %1 has more than one name (hard links): nothing is written into it while it has, and the indexes and columns that opening adds are left out.</source>
        <translation>Baza danych %1 ma więcej niż jedną nazwę (dowiązania twarde): dopóki tak jest, nic nie jest do niej zapisywane, a indeksy i kolumny dodawane przy otwieraniu zostają pominięte.</translation>
    </message>
</context>
<context>
    <name>BrenaConfigParser</name>
    <message>
        <location filename="../readers/BrenaConfigParser.cpp" line="+68"/>
        <source>Unable to open file: </source>
        <translation>Nie można otworzyć pliku: </translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Unable to open MBD_M_RS.XML file</source>
        <translation>Nie można otworzyć pliku MBD_M_RS.XML</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>Invalid channels file</source>
        <translation>Nieprawidłowy plik kanałów</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Invalid units file</source>
        <translation>Nieprawidłowy plik jednostek</translation>
    </message>
    <message>
        <location line="+65"/>
        <source>Active parameters: </source>
        <translation>Aktywne parametry: </translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Converting data</source>
        <translation>Konwersja danych</translation>
    </message>
    <message>
        <location line="+71"/>
        <source>Records with an invalid date or time skipped: </source>
        <translation>Pominięte rekordy z nieprawidłową datą lub czasem: </translation>
    </message>
</context>
<context>
    <name>BrenaTableModel</name>
    <message>
        <location filename="../tables/BrenaTableModel.cpp" line="+26"/>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Time</source>
        <translation>Czas</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Channel No</source>
        <translation>Nr kanału</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Flag</source>
        <translation>Flaga</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Unable to open file!</source>
        <translation>Nie można otworzyć pliku!</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Unable to parse file! (File corrupted or not Brena file)</source>
        <translation>Nie można przetworzyć pliku! (Plik uszkodzony lub nie jest plikiem Brena)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Error while reading data! (File corrupted)</source>
        <translation>Błąd podczas odczytu danych! (Plik uszkodzony)</translation>
    </message>
    <message>
        <location line="+52"/>
        <source>Read records:</source>
        <translation>Odczytane rekordy:</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>File too large to load! (%1 records need %2 MB of memory)</source>
        <translation>Plik jest zbyt duży, aby go wczytać! (%1 rekordów wymaga %2 MB pamięci)</translation>
    </message>
</context>
<context>
    <name>CSVExportPage</name>
    <message>
        <location filename="../forms/CSVExportPage.ui" line="+33"/>
        <source>Date format:</source>
        <translation>Format daty:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Time format:</source>
        <translation>Format czasu:</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Date and time separation:</source>
        <translation>Rozdzielenie daty i czasu:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Columns separator:</source>
        <translation>Separator kolumn:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Decimal point:</source>
        <translation>Separator dziesiętny:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Decimal places:</source>
        <translation>Miejsca dziesiętne:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Group values by date:</source>
        <translation>Grupuj wartości według daty:</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Incorrect values handling:</source>
        <translation>Obsługa błędnych wartości:</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Max records per file:</source>
        <translation>Maks. liczba rekordów w pliku:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Limit</source>
        <translation>Limit</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Generate CSV</source>
        <translation>Generuj CSV</translation>
    </message>
    <message>
        <location filename="../export/CSVExportPage.cpp" line="+91"/>
        <source>Space</source>
        <translation>Spacja</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Separate columns</source>
        <translation>Osobne kolumny</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Leave unchanged</source>
        <translation>Pozostaw bez zmian</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Empty field</source>
        <translation>Puste pole</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Custom string</source>
        <translation>Własny tekst</translation>
    </message>
    <message>
        <location line="+79"/>
        <location line="+42"/>
        <source>Warning</source>
        <translation>Ostrzeżenie</translation>
    </message>
    <message>
        <location line="-41"/>
        <source>The same column separator and decimal point.</source>
        <translation>Ten sam separator kolumn i separator dziesiętny.</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Save File</source>
        <translation>Zapisz plik</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The session has no table to export.</source>
        <translation>Sesja nie ma tabeli do wyeksportowania.</translation>
    </message>
</context>
<context>
    <name>ChartViewPage</name>
    <message>
        <location filename="../forms/ChartViewPage.ui" line="+51"/>
        <source>Previous</source>
        <translation>Poprzednia</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>1/1</source>
        <translation>1/1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Next</source>
        <translation>Następna</translation>
    </message>
    <message>
        <location line="+86"/>
        <source>Draw lines between dots</source>
        <translation>Łącz punkty liniami</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Group parameters by unit</source>
        <translation>Grupuj wg jednostek</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Max indicator</source>
        <translation>Wskaźnik maks.</translation>
    </message>
    <message>
        <location line="+48"/>
        <source>Min indicator</source>
        <translation>Wskaźnik min.</translation>
    </message>
    <message>
        <location line="+51"/>
        <source> Save</source>
        <translation> Zapisz</translation>
    </message>
    <message>
        <location filename="../charts/ui/ChartViewPage.cpp" line="+550"/>
        <location line="+4"/>
        <location line="+43"/>
        <source>Save</source>
        <translation>Zapisz</translation>
    </message>
    <message>
        <location line="-47"/>
        <source>chart</source>
        <translation>wykres</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>The chart image could not be saved to %1.</source>
        <translation>Nie udało się zapisać obrazu wykresu do %1.</translation>
    </message>
</context>
<context>
    <name>ConsoleWidget</name>
    <message>
        <location filename="../forms/ConsoleWidget.ui" line="+35"/>
        <source>Console</source>
        <translation>Konsola</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Clear</source>
        <translation>Wyczyść</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
</context>
<context>
    <name>CsvConverter</name>
    <message>
        <location filename="../export/CsvConverter.cpp" line="+89"/>
        <location line="+101"/>
        <location line="+43"/>
        <source>Unable to read the table data</source>
        <translation>Nie można odczytać danych tabeli</translation>
    </message>
    <message>
        <location line="-117"/>
        <source>Start converting to csv</source>
        <translation>Rozpoczęto konwersję do csv</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Saved %1 records in: %2 ms</source>
        <translation>Zapisano %1 rekordów w: %2 ms</translation>
    </message>
    <message>
        <location line="+79"/>
        <location line="+147"/>
        <source>Converting...</source>
        <translation>Konwertowanie...</translation>
    </message>
    <message>
        <location line="-138"/>
        <source>An earlier file was kept beside the chosen one by an export that did not end: %1</source>
        <translation>Wcześniejszy plik został zachowany obok wybranego przez eksport, który się nie zakończył: %1</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>CSV export was cancelled; no file was written.</source>
        <translation>Eksport do CSV został anulowany; nie zapisano żadnego pliku.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>CSV export was cancelled.</source>
        <translation>Eksport do CSV został anulowany.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Unable to write into a file</source>
        <translation>Nie można zapisać do pliku</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Saving to the disk</source>
        <translation>Zapisywanie na dysk</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Reading the table</source>
        <translation>Czytanie tabeli</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Writing the rows</source>
        <translation>Zapis wierszy</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Time</source>
        <translation>Czas</translation>
    </message>
    <message>
        <location filename="../export/CsvConverterRecorder.cpp" line="+104"/>
        <source>Start converting to csv for MoxB</source>
        <translation>Rozpoczęto konwersję do csv dla MoxB</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Start converting to csv for MoxA</source>
        <translation>Rozpoczęto konwersję do csv dla MoxA</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Saved %1 records in: %2 ms for MoxB</source>
        <translation>Zapisano %1 rekordów w: %2 ms dla MoxB</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Saved %1 records in: %2 ms for MoxA</source>
        <translation>Zapisano %1 rekordów w: %2 ms dla MoxA</translation>
    </message>
</context>
<context>
    <name>DataFilterPage</name>
    <message>
        <location filename="../forms/DataFilterPage.ui" line="+28"/>
        <source>  Add new device</source>
        <translation>  Dodaj urządzenie</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>  Edit devce</source>
        <translation>  Edytuj urządzenie</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>  Remove device</source>
        <translation>  Usuń urządzenie</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>  Import data</source>
        <translation>  Importuj dane</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Download data</source>
        <translation>Pobierz dane</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>commonMenuButton</source>
        <translation>commonMenuButton</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Time constraints</source>
        <translation>Ograniczenia czasowe</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Start time:</source>
        <translation>Czas początkowy:</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>End time:</source>
        <translation>Czas końcowy:</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>  Load from template</source>
        <translation>  Wczytaj z szablonu</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>  Save as template</source>
        <translation>  Zapisz jako szablon</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>  Accept</source>
        <translation>  Zatwierdź</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Database info</source>
        <translation>Informacje o bazie danych</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Size on disk:</source>
        <translation>Rozmiar na dysku:</translation>
    </message>
    <message>
        <location line="+12"/>
        <location filename="../acquisition/DataFilterPage_actions.cpp" line="+197"/>
        <source>Data records:</source>
        <translation>Rekordy danych:</translation>
    </message>
    <message>
        <location line="+12"/>
        <location filename="../acquisition/DataFilterPage_actions.cpp" line="+2"/>
        <source>First record date:</source>
        <translation>Data pierwszego rekordu:</translation>
    </message>
    <message>
        <location line="+12"/>
        <location filename="../acquisition/DataFilterPage_actions.cpp" line="+2"/>
        <source>Last record date:</source>
        <translation>Data ostatniego rekordu:</translation>
    </message>
    <message>
        <location filename="../acquisition/DataFilterPage.cpp" line="+201"/>
        <source>Parameters device</source>
        <translation>Parametry urządzenia</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Variable device</source>
        <translation>Zmienne urządzenia</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Files path: </source>
        <translation>Ścieżka plików: </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>IP address: </source>
        <translation>Adres IP: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Protocol type: </source>
        <translation>Typ protokołu: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>User: </source>
        <translation>Użytkownik: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Password: </source>
        <translation>Hasło: </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>IP address: None</source>
        <translation>Adres IP: Brak</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Protocol type: None</source>
        <translation>Typ protokołu: Brak</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>User: None</source>
        <translation>Użytkownik: Brak</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Password: None</source>
        <translation>Hasło: Brak</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Configured devices</source>
        <translation>Skonfigurowane urządzenia</translation>
    </message>
    <message>
        <location line="+252"/>
        <source>Select all parameters</source>
        <translation>Zaznacz wszystkie parametry</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unselect all parameters</source>
        <translation>Odznacz wszystkie parametry</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Show details</source>
        <translation>Pokaż szczegóły</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Download files from FTP</source>
        <translation>Pobierz pliki z FTP</translation>
    </message>
    <message>
        <location filename="../acquisition/DataFilterPage_actions.cpp" line="-101"/>
        <source>Removal of the device will also delete its archived data! Continue?</source>
        <translation>Usunięcie urządzenia usunie również jego zarchiwizowane dane! Kontynuować?</translation>
    </message>
    <message>
        <location line="+75"/>
        <source>loading information...</source>
        <translation>wczytywanie informacji...</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Device information</source>
        <translation>Informacje o urządzeniu</translation>
    </message>
    <message>
        <location line="+67"/>
        <source>Please select at least one parameter.</source>
        <translation>Wybierz co najmniej jeden parametr.</translation>
    </message>
    <message>
        <location filename="../acquisition/DeviceDialogHooks.cpp" line="+44"/>
        <source>The device edit dialog is not available in this version.</source>
        <translation>Okno edycji urządzenia nie jest dostępne w tej wersji.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The data import dialog is not available in this version.</source>
        <translation>Okno importu danych nie jest dostępne w tej wersji.</translation>
    </message>
</context>
<context>
    <name>DataImportDialog</name>
    <message>
        <location filename="../forms/DataImportDialog.ui" line="+30"/>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Local files</source>
        <translation>Pliki lokalne</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Import</source>
        <translation>Importuj</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Download</source>
        <translation>Pobierz</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <location filename="../acquisition/DataImportDialog.cpp" line="+32"/>
        <source>Actual folder: </source>
        <translation>Bieżący folder: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Root directory</source>
        <translation>katalog główny</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>FTP source</source>
        <translation>Źródło FTP</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Local folders source</source>
        <translation>Źródło: foldery lokalne</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Importing data</source>
        <translation>Import danych</translation>
    </message>
    <message>
        <location line="+142"/>
        <source>File </source>
        <translation>Plik </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>from</source>
        <translation>z</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Download files</source>
        <translation>Pobierz pliki</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Delete files</source>
        <translation>Usuń pliki</translation>
    </message>
    <message>
        <location filename="../acquisition/FtpTransfers.cpp" line="+70"/>
        <location line="+69"/>
        <location line="+238"/>
        <source>Operation was canceled</source>
        <translation>Operacja została anulowana</translation>
    </message>
    <message>
        <location line="-306"/>
        <source>Error: %1
Buffer: %2</source>
        <translation>Błąd: %1
Bufor: %2</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The local folder of the device is not set. Files cannot be downloaded.</source>
        <translation>Folder lokalny urządzenia nie jest ustawiony. Nie można pobrać plików.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Download files from FTP server </source>
        <translation>Pobieranie plików z serwera FTP </translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Download files from FTP server:  </source>
        <translation>Pobieranie plików z serwera FTP:  </translation>
    </message>
    <message>
        <location line="+9"/>
        <location line="+23"/>
        <location line="+16"/>
        <location line="+182"/>
        <location line="+18"/>
        <source>The file: </source>
        <translation>Plik: </translation>
    </message>
    <message>
        <location line="-238"/>
        <source> was not saved, because its name is not valid</source>
        <translation> nie został zapisany, ponieważ jego nazwa jest nieprawidłowa</translation>
    </message>
    <message>
        <location line="+23"/>
        <source> was not saved, because file exist</source>
        <translation> nie został zapisany, ponieważ plik istnieje</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Error writing to the file. Download was break!!!</source>
        <translation>Błąd zapisu do pliku. Pobieranie zostało przerwane!</translation>
    </message>
    <message>
        <location line="+9"/>
        <source> was saved, OK</source>
        <translation> został zapisany, OK</translation>
    </message>
    <message>
        <location line="+127"/>
        <source>Download operation was canceled</source>
        <translation>Pobieranie zostało anulowane</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Delete %1 file(s) on the server?</source>
        <translation>Usunąć %1 plik(ów) na serwerze?</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Delete files in FTP server: </source>
        <translation>Usuwanie plików na serwerze FTP: </translation>
    </message>
    <message>
        <location line="+35"/>
        <source> was not deleted, because its name is not valid</source>
        <translation> nie został usunięty, ponieważ jego nazwa jest nieprawidłowa</translation>
    </message>
    <message>
        <location line="+17"/>
        <source> was deleted, OK</source>
        <translation> został usunięty, OK</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Delete operation was canceled</source>
        <translation>Usuwanie zostało anulowane</translation>
    </message>
</context>
<context>
    <name>DeviceEditDialog</name>
    <message>
        <location filename="../forms/DeviceEditDialog.ui" line="+17"/>
        <source>Device name:</source>
        <translation>Nazwa urządzenia:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Enter device name</source>
        <translation>Wpisz nazwę urządzenia</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Device type:</source>
        <translation>Typ urządzenia:</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Local device files</source>
        <translation>Lokalne pliki urządzenia</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Browse</source>
        <translation>Przeglądaj</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Online parametrs</source>
        <translation>Parametry online</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>IP addres:</source>
        <translation>Adres IP:</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Protocol:</source>
        <translation>Protokół:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>FTP - File Transfer Protocol</source>
        <translation>FTP - protokół przesyłania plików</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>FTPS - Encypted FTP File Transfer Protocol</source>
        <translation>FTPS - szyfrowany protokół przesyłania plików FTP</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>SFTP - SSH File Transfer Protocol</source>
        <translation>SFTP - protokół przesyłania plików SSH</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>User:</source>
        <translation>Użytkownik:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Password:</source>
        <translation>Hasło:</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Default tekst on red that will be later changed and displayed...</source>
        <translation>Domyślny czerwony tekst, który zostanie później zmieniony i wyświetlony...</translation>
    </message>
    <message>
        <location filename="../acquisition/DeviceEditDialog.cpp" line="+40"/>
        <source>Editing device</source>
        <translation>Edycja urządzenia</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Adding new device</source>
        <translation>Dodawanie nowego urządzenia</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>This device cannot be added
 because of incompatible files in the database.</source>
        <translation>Tego urządzenia nie można dodać
 z powodu niezgodnych plików w bazie danych.</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>Please enter device name.</source>
        <translation>Wpisz nazwę urządzenia.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Path to local files is empty.</source>
        <translation>Ścieżka do plików lokalnych jest pusta.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Path to long!.</source>
        <translation>Ścieżka jest za długa!</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Invalid IP address.</source>
        <translation>Nieprawidłowy adres IP.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>User name not exits.</source>
        <translation>Brak nazwy użytkownika.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Password empty.</source>
        <translation>Hasło jest puste.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>SFTP is not supported. Please choose FTP or FTPS.</source>
        <translation>SFTP nie jest obsługiwany. Wybierz FTP lub FTPS.</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Please choose Brena&apos;s configuration files.</source>
        <translation>Wybierz pliki konfiguracyjne miernika Brena.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File mbd_m_rs.xml is required, units.xml is optional</source>
        <translation>Plik mbd_m_rs.xml jest wymagany, units.xml jest opcjonalny</translation>
    </message>
</context>
<context>
    <name>DeviceSelectDialog</name>
    <message>
        <location filename="../forms/DeviceSelectDialog.ui" line="+8"/>
        <source>Select device type</source>
        <translation>Wybierz typ urządzenia</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Devices:</source>
        <translation>Urządzenia:</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Power network meters and analyzers</source>
        <translation>Mierniki i analizatory parametrów sieci</translation>
    </message>
    <message>
        <location line="+111"/>
        <source>Recorders</source>
        <translation>Rejestratory</translation>
    </message>
    <message>
        <location line="+98"/>
        <source>Transducers</source>
        <translation>Przetworniki</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>WexB</source>
        <translation>WexB</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>WexA</source>
        <translation>WexA</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>WexC</source>
        <translation>WexC</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>WexD</source>
        <translation>WexD</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Ravel</source>
        <translation>Ravel</translation>
    </message>
</context>
<context>
    <name>EnergyReportExtraRowSelectDialog</name>
    <message>
        <location filename="../forms/EnergyReportExtraRowSelectDialog.ui" line="+6"/>
        <source>Energy report functions</source>
        <translation>Funkcje raportu energii</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>ADD ROW WITH RESULT</source>
        <translation>DODAJ WIERSZ Z WYNIKIEM</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>CANCEL</source>
        <translation>ANULUJ</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Sum</source>
        <translation>Suma</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cost</source>
        <translation>Koszt</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>0.01</source>
        <translation>0,01</translation>
    </message>
</context>
<context>
    <name>FileWorkerStrategy</name>
    <message>
        <location filename="../readers/FileWorkerStrategy.cpp" line="+10"/>
        <source>Reading stopped by an unexpected error: </source>
        <translation>Odczyt przerwany przez nieoczekiwany błąd: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reading stopped by an unexpected error.</source>
        <translation>Odczyt przerwany przez nieoczekiwany błąd.</translation>
    </message>
</context>
<context>
    <name>FiltersCfgSelectDialog</name>
    <message>
        <location filename="../acquisition/FiltersCfgSelectDialog.cpp" line="+62"/>
        <source>Select configuration</source>
        <translation>Wybierz konfigurację</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Configuration name</source>
        <translation>Nazwa konfiguracji</translation>
    </message>
</context>
<context>
    <name>Framework</name>
    <message>
        <location filename="../database/DataMerge.cpp" line="+87"/>
        <location filename="../app/ImportDataWorker.cpp" line="+75"/>
        <source>An error occurred</source>
        <translation>Wystąpił błąd</translation>
    </message>
    <message>
        <location line="+8"/>
        <location filename="../app/ImportDataWorker.cpp" line="+416"/>
        <location line="+5"/>
        <source>Unable to read the archive&apos;s records.</source>
        <translation>Nie można odczytać rekordów archiwum.</translation>
    </message>
    <message>
        <location line="+73"/>
        <location line="+98"/>
        <location line="+42"/>
        <location filename="../app/ImportDataWorker.cpp" line="-295"/>
        <location line="+242"/>
        <location line="+44"/>
        <location line="+85"/>
        <location line="+95"/>
        <location line="+50"/>
        <location line="+103"/>
        <location line="+5"/>
        <source>Data import was canceled.</source>
        <translation>Import danych został przerwany.</translation>
    </message>
    <message>
        <location line="-55"/>
        <source>Imported parameters: </source>
        <translation>Zaimportowane parametry: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source> in: </source>
        <translation> w: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>added: </source>
        <translation>dodano: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>skipped: </source>
        <translation>pominięto: </translation>
    </message>
    <message>
        <location line="+24"/>
        <location filename="../app/ImportDataWorker.cpp" line="-492"/>
        <source>Database is not opened.</source>
        <translation>Baza danych nie jest otwarta.</translation>
    </message>
    <message>
        <location filename="../database/MoxBSettingsImport.cpp" line="+21"/>
        <source>An error occurred during settings import.</source>
        <translation>Wystąpił błąd podczas importu ustawień.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>An error occurred during settings transaction start.</source>
        <translation>Wystąpił błąd podczas rozpoczynania transakcji ustawień.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>An error occurred during table creation.</source>
        <translation>Wystąpił błąd podczas tworzenia tabeli.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The settings file holds a table named like a table of the application database: </source>
        <translation>Plik ustawień zawiera tabelę o nazwie tabeli bazy danych programu: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The settings file %1 has no parameters section (&quot;Parameters&quot; or &quot;Parametry&quot;).</source>
        <translation>Plik ustawień %1 nie ma sekcji parametrów (&quot;Parameters&quot; ani &quot;Parametry&quot;).</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The file %1 is no settings file (.sqlite3 or .csv), and the database holds no settings of an earlier import (ParametersSettings) to take the units from.</source>
        <translation>Plik %1 nie jest plikiem ustawień (.sqlite3 ani .csv), a baza danych nie zawiera ustawień z wcześniejszego importu (ParametersSettings), z których można wziąć jednostki.</translation>
    </message>
    <message>
        <location line="+187"/>
        <location filename="../app/ImportDataWorker.cpp" line="+132"/>
        <source>Unable to open file: </source>
        <translation>Nie można otworzyć pliku: </translation>
    </message>
    <message>
        <location filename="../app/ApplyFiltersWorker.cpp" line="+53"/>
        <source>Filters applied in: </source>
        <translation>Filtry zastosowane w: </translation>
    </message>
    <message>
        <location filename="../app/DatabaseIndexes.cpp" line="+29"/>
        <source>Preparing the database %1: building the indexes it lacks. This is done once and may take a while for a large database.</source>
        <translation>Przygotowanie bazy danych %1: budowa brakujących indeksów. Odbywa się to jednorazowo i przy dużej bazie może potrwać.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Building the database indexes (%1 of %2)...</source>
        <translation>Budowa indeksów bazy danych (%1 z %2)...</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Opening the database was canceled while its indexes were being built; the file %1 is left as it was.</source>
        <translation>Otwieranie bazy danych anulowano podczas budowy jej indeksów; plik %1 pozostał bez zmian.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The indexes of the database %1 could not be built: %2. It opens without them; look-ups in it may be slow.</source>
        <translation>Nie udało się zbudować indeksów bazy danych %1: %2. Baza zostanie otwarta bez nich; wyszukiwanie w niej może być wolne.</translation>
    </message>
    <message>
        <location filename="../app/Framework_session.cpp" line="+76"/>
        <source>Delete tempDB fail</source>
        <translation>Nie udało się usunąć tymczasowej bazy danych</translation>
    </message>
    <message>
        <location line="+135"/>
        <source>Session closed</source>
        <translation>Sesja zamknięta</translation>
    </message>
    <message>
        <location line="+119"/>
        <location line="+26"/>
        <source>Loading Data</source>
        <translation>Ładowanie danych</translation>
    </message>
    <message>
        <location filename="../app/ImportDataWorker.cpp" line="-405"/>
        <location line="+19"/>
        <source>Importing Data from file: </source>
        <translation>Importowanie danych z pliku: </translation>
    </message>
    <message>
        <location line="-13"/>
        <source>No application database is open: there is nothing to import into.</source>
        <translation>Nie otwarto bazy danych aplikacji: nie ma dokąd importować.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The application database %1 cannot be opened: %2</source>
        <translation>Nie można otworzyć bazy danych aplikacji %1: %2</translation>
    </message>
    <message>
        <location line="+147"/>
        <source>Unable to open temp Database.</source>
        <translation>Nie można otworzyć tymczasowej bazy danych.</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>no room left</source>
        <translation>brak wolnego miejsca</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>The whole file was imported: %1</source>
        <translation>Plik zaimportowano w całości: %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The file was imported, but not whole: %1</source>
        <translation>Plik zaimportowano, ale nie w całości: %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%2 values of the file %1 were stored before the cancel; importing the file again completes it.</source>
        <translation>Przed anulowaniem zapisano %2 wartości z pliku %1; ponowny import pliku uzupełni resztę.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Nothing of the file %1 was stored.</source>
        <translation>Z pliku %1 nic nie zapisano.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%2 values of the file %1 were stored before the failure; importing the file again completes it.</source>
        <translation>Przed błędem zapisano %2 wartości z pliku %1; ponowny import pliku uzupełni resztę.</translation>
    </message>
    <message>
        <location line="+75"/>
        <source>Unsupported file type: </source>
        <translation>Nieobsługiwany typ pliku: </translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Import is not supported for this device type.</source>
        <translation>Import nie jest obsługiwany dla tego typu urządzenia.</translation>
    </message>
    <message>
        <location line="+137"/>
        <source>Waiting for another import into this database to end</source>
        <translation>Czekanie na koniec innego importu do tej bazy danych</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Another copy of the program is importing into %1: this import waits for it to end.</source>
        <translation>Inna kopia programu importuje do %1: ten import czeka na jej koniec.</translation>
    </message>
    <message>
        <location line="+53"/>
        <location line="+96"/>
        <source>Target device is missing from the database.</source>
        <translation>Brak urządzenia docelowego w bazie danych.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>No channel configuration is stored for this device.</source>
        <translation>Dla tego urządzenia nie zapisano konfiguracji kanałów.</translation>
    </message>
    <message>
        <location line="+78"/>
        <source>Merging the rows by date and time</source>
        <translation>Scalanie wierszy według daty i czasu</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Imported into %1: %2 rows in the table, %3 of them written, %4 new parameters, in: %5 ms</source>
        <translation>Zaimportowano do %1: %2 wierszy w tabeli, zapisano z nich %3, nowych parametrów: %4, w: %5 ms</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Values of the file not written, as the table already holds other values at their date and time: %1</source>
        <translation>Wartości z pliku niezapisane, bo tabela zawiera już inne wartości o tej samej dacie i godzinie: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../app/OpenFileWorker.cpp" line="+426"/>
        <source>Values of the file not written, as a later row of the file holds another value at the same date and time: %1</source>
        <translation>Wartości z pliku niezapisane, bo dalszy wiersz pliku zawiera inną wartość o tej samej dacie i godzinie: %1</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>An error occurred during transaction start.</source>
        <translation>Wystąpił błąd podczas rozpoczynania transakcji.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>An error occurred during database import.</source>
        <translation>Wystąpił błąd podczas importu bazy danych.</translation>
    </message>
    <message>
        <location filename="../app/OpenFileWorker.cpp" line="-369"/>
        <source>The file %1 is not an analyser archive.</source>
        <translation>Plik %1 nie jest archiwum analizatora.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The file %1 is not a recorder archive.</source>
        <translation>Plik %1 nie jest archiwum rejestratora.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The file %1 is not a recorder audit log.</source>
        <translation>Plik %1 nie jest dziennikiem audytu rejestratora.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The file %1 is not a recorder alarm log.</source>
        <translation>Plik %1 nie jest dziennikiem alarmów rejestratora.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The rows of the file %1 could not be put in time order: %2</source>
        <translation>Nie udało się uporządkować wierszy pliku %1 według czasu: %2</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Opening file: </source>
        <translation>Otwieranie pliku: </translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Opening of the file %1 was cancelled.</source>
        <translation>Otwieranie pliku %1 zostało anulowane.</translation>
    </message>
    <message>
        <location line="+380"/>
        <source>The settings file %1 could not be read; the data stay open.</source>
        <translation>Nie udało się odczytać pliku ustawień %1; dane pozostają otwarte.</translation>
    </message>
    <message>
        <location line="+134"/>
        <source>Open database</source>
        <translation>Otwórz bazę danych</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>Unable to create temporary file</source>
        <translation>Nie można utworzyć pliku tymczasowego</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Error while processing config file.</source>
        <translation>Błąd podczas przetwarzania pliku konfiguracyjnego.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Reading the file</source>
        <translation>Czytanie pliku</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Writing into the database</source>
        <translation>Zapis do bazy danych</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Storing the file in the database</source>
        <translation>Zapisywanie pliku w bazie danych</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>The file %1 is a pipe. An archive of this kind is an SQLite database and must be a regular file.</source>
        <translation>Plik %1 jest potokiem. Archiwum tego rodzaju jest bazą danych SQLite i musi być zwykłym plikiem.</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Unable to create temp Database.</source>
        <translation>Nie można utworzyć tymczasowej bazy danych.</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>Session opened in: </source>
        <translation>Sesja otwarta w: </translation>
    </message>
    <message>
        <location line="-120"/>
        <source>Checking the file</source>
        <translation>Sprawdzanie pliku</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Preparing the table</source>
        <translation>Przygotowanie tabeli</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Preparing the chart</source>
        <translation>Przygotowanie wykresu</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Preparing the report</source>
        <translation>Przygotowanie raportu</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Opening the views</source>
        <translation>Otwieranie widoków</translation>
    </message>
    <message>
        <location line="-678"/>
        <source>The temporary folder %1 cannot take the data of the opened file: %2</source>
        <translation>Folder tymczasowy %1 nie może przyjąć danych otwieranego pliku: %2</translation>
    </message>
</context>
<context>
    <name>ImportLock</name>
    <message>
        <location filename="../database/ImportLock.cpp" line="+64"/>
        <source>The database cannot be locked against imports of other copies of the program: %1 (%2)</source>
        <translation>Nie można zablokować bazy danych przed importem innych kopii programu: %1 (%2)</translation>
    </message>
</context>
<context>
    <name>LineReaderKit</name>
    <message>
        <location filename="../readers/LineReaderKit.cpp" line="+50"/>
        <source>Unable to open file</source>
        <translation>Nie można otworzyć pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File has invalid format!</source>
        <translation>Plik ma nieprawidłowy format!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Invalid line in file</source>
        <translation>Nieprawidłowa linia w pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Empty line in file</source>
        <translation>Pusta linia w pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 (%2 more lines like this not listed)</source>
        <translation>%1 (nie wymieniono kolejnych takich linii: %2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parser work was canceled in: </source>
        <translation>Praca parsera została przerwana po: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parse table data in: </source>
        <translation>Dane tabeli przetworzono w: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Wiersz %1 nie został odczytany: nie ma końca wiersza (plik kończy się w jego środku).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Values of the file that cannot be read, stored as no value: %1</source>
        <translation>Wartości pliku, których nie można odczytać, zapisane jako brak wartości: %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../forms/MainWindow.ui" line="+36"/>
        <source>  SELECT DEVICE</source>
        <translation>  WYBÓR URZĄDZENIA</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>  NEW DATABASE</source>
        <translation>  NOWA BAZA DANYCH</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>  OPEN DATABASE</source>
        <translation>  OTWÓRZ BAZĘ</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>  DATA FILTER</source>
        <translation>  FILTR DANYCH</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>  TABLE VIEW</source>
        <translation>  WIDOK TABELI</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>  CHART VIEW</source>
        <translation>  WIDOK WYKRESU</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>  REPORT VIEW</source>
        <translation>  WIDOK RAPORTU</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>  LOGS VIEW</source>
        <translation>  WIDOK LOGÓW</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>  SETTINGS VIEW</source>
        <translation>  WIDOK USTAWIEŃ</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>  CSV EXPORT</source>
        <translation>  EKSPORT CSV</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>  DIGITAL SIGN CHECK</source>
        <translation>  SPRAWDŹ PODPIS</translation>
    </message>
    <message>
        <location line="+85"/>
        <source>Console</source>
        <translation>Konsola</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../app/MainWindow.cpp" line="+428"/>
        <source>SHOW CONSOLE</source>
        <translation>POKAŻ KONSOLĘ</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Quorlog · measurement archives of electrical and environmental instruments</source>
        <translation>Quorlog · archiwa pomiarów przyrządów elektrycznych i środowiskowych</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>File</source>
        <translation>Plik</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Language</source>
        <translation>Język</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Help</source>
        <translation>Pomoc</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Open device</source>
        <translation>Otwórz urządzenie</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Exit</source>
        <translation>Wyjście</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>New database</source>
        <translation>Nowa baza danych</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>About</source>
        <translation>O programie</translation>
    </message>
    <message>
        <location line="+4"/>
        <location filename="../app/MainWindow.cpp" line="+9"/>
        <source>Guide</source>
        <translation>Przewodnik</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Examples</source>
        <translation>Przykłady</translation>
    </message>
    <message>
        <location filename="../charts/ui/ChartViewPage.cpp" line="-477"/>
        <location filename="../app/MainWindow.cpp" line="-400"/>
        <source>Loading Chart View...</source>
        <translation>Wczytywanie widoku wykresu...</translation>
    </message>
    <message>
        <location filename="../app/ApplicationDatabaseCheck.cpp" line="+74"/>
        <source>The file &apos;%1&apos; cannot be read.</source>
        <translation>Nie można odczytać pliku &apos;%1&apos;.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The file &apos;%1&apos; cannot be opened as the Quorlog database: the file or its folder cannot be written.</source>
        <translation>Pliku „%1” nie można otworzyć jako bazy Quorlog: do pliku lub jego folderu nie można zapisywać.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The file &apos;%1&apos; is not a Quorlog database: it is no SQLite database.</source>
        <translation>Plik &apos;%1&apos; nie jest bazą danych Quorlog: nie jest to baza SQLite.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The file &apos;%1&apos; is an SQLite database without the tables of a Quorlog database. It was not opened and is left unchanged.</source>
        <translation>Plik &apos;%1&apos; jest bazą SQLite bez tabel bazy danych Quorlog. Nie został otwarty i pozostaje niezmieniony.</translation>
    </message>
    <message>
        <location filename="../app/MainWindow.cpp" line="-3"/>
        <source>Loading Welcome Page...</source>
        <translation>Wczytywanie strony powitalnej...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Opening Database...</source>
        <translation>Otwieranie bazy danych...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Loading Table View...</source>
        <translation>Wczytywanie widoku tabeli...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Loading Report View...</source>
        <translation>Wczytywanie widoku raportu...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Loading CSV Export View...</source>
        <translation>Wczytywanie widoku eksportu CSV...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Loading Settings View...</source>
        <translation>Wczytywanie widoku ustawień...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Loading Digital Sign View...</source>
        <translation>Wczytywanie widoku sprawdzania podpisu...</translation>
    </message>
    <message>
        <location line="+371"/>
        <source>To apply the changes it is necessary to reload the program.
Do you want to do this now?</source>
        <translation>Aby zastosować zmiany, trzeba przeładować program.
Czy zrobić to teraz?</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>HIDE CONSOLE</source>
        <translation>UKRYJ KONSOLĘ</translation>
    </message>
    <message>
        <location filename="../app/MainWindow_open.cpp" line="+68"/>
        <source>Data files (*.MoxBArch*)</source>
        <translation>Pliki danych (*.MoxBArch*)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Audit files (*audit.log*)</source>
        <translation>Pliki audytu (*audit.log*)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Alarm files (*alarm.log*)</source>
        <translation>Pliki alarmów (*alarm.log*)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Settings files (*settings.MoxBArch*)</source>
        <translation>Pliki ustawień (*settings.MoxBArch*)</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Invalid file</source>
        <translation>Nieprawidłowy plik</translation>
    </message>
    <message>
        <location line="+89"/>
        <location line="+5"/>
        <location line="+146"/>
        <source>Select file</source>
        <translation>Wybierz plik</translation>
    </message>
    <message>
        <location line="-148"/>
        <source>The selected file &apos;%1&apos; is a settings file and cannot be opened as a data file.</source>
        <translation>Wybrany plik &apos;%1&apos; jest plikiem ustawień i nie może zostać otwarty jako plik danych.</translation>
    </message>
    <message>
        <location line="+12"/>
        <location line="+144"/>
        <source>The selected file &apos;%1&apos; is neither a SQLite (.sqlite3) nor a CSV (.csv) file.</source>
        <translation>Wybrany plik &apos;%1&apos; nie jest ani plikiem SQLite (.sqlite3), ani plikiem CSV (.csv).</translation>
    </message>
    <message>
        <location line="-133"/>
        <source>Open database</source>
        <translation>Otwórz bazę danych</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Do you want to choose config files?</source>
        <translation>Czy chcesz wybrać pliki konfiguracyjne?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>You can select configuration files to make view more readable. (File mbd_m_rs.xml is required, units.xml is optional)</source>
        <translation>Możesz wybrać pliki konfiguracyjne, aby widok był czytelniejszy. (Plik mbd_m_rs.xml jest wymagany, units.xml jest opcjonalny)</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Enter new Database name</source>
        <translation>Podaj nazwę nowej bazy danych</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Quorlog Database (*.qdb)</source>
        <translation>Baza danych Quorlog (*.qdb)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>File already exists. Do you want to overwrite it?</source>
        <translation>Plik już istnieje. Czy chcesz go nadpisać?</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Unable to create file.</source>
        <translation>Nie można utworzyć pliku.</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Upload Setting File</source>
        <translation>Wczytaj plik ustawień</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Do you want to upload a setting file?</source>
        <translation>Czy chcesz wczytać plik ustawień?</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>The selected file &apos;%1&apos; is not a settings file!!!</source>
        <translation>Wybrany plik &apos;%1&apos; nie jest plikiem ustawień!!!</translation>
    </message>
</context>
<context>
    <name>MoxAparser</name>
    <message>
        <location filename="../readers/MoxAparser.cpp" line="+432"/>
        <source>The column %1 repeats the column %2 of the file: column names that differ only in letter case are one column.</source>
        <translation>Kolumna %1 powtarza kolumnę %2 z pliku: nazwy kolumn różniące się tylko wielkością liter oznaczają jedną kolumnę.</translation>
    </message>
    <message>
        <location line="+102"/>
        <source>it holds more fields than a header names: a record is joined to it</source>
        <translation>zawiera więcej pól, niż nazywa nagłówek: dołączony jest do niego rekord</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>it holds a NUL byte</source>
        <translation>zawiera bajt NUL</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>it has fewer than 4 fields</source>
        <translation>ma mniej niż 4 pola</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>its date and time &quot;%1 %2&quot; cannot be read</source>
        <translation>nie można odczytać jego daty i godziny &quot;%1 %2&quot;</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>its %1 fields do not form whole groups of register, name and value</source>
        <translation>jego pola (%1) nie tworzą pełnych grup rejestru, nazwy i wartości</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>File has invalid format!</source>
        <translation>Plik ma nieprawidłowy format!</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>The file needs %1 columns, more than the %2 a table can hold: its time steps change too often or it holds too many blocks.</source>
        <translation>Plik wymaga %1 kolumn, więcej niż %2, które może mieć tabela: jego krok czasowy zmienia się zbyt często albo zawiera zbyt wiele bloków.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Line %1 was skipped: %2.</source>
        <translation>Pominięto wiersz %1: %2.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 more skipped lines are not listed.</source>
        <translation>Nie wymieniono kolejnych pominiętych wierszy: %1.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Wiersz %1 nie został odczytany: nie ma końca wiersza (plik kończy się w jego środku).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Values of the file that cannot be read, stored as written: %1</source>
        <translation>Wartości pliku, których nie można odczytać, zapisane bez zmian: %1</translation>
    </message>
</context>
<context>
    <name>MoxBLogTable</name>
    <message>
        <location filename="../tables/moxblogtable.cpp" line="+80"/>
        <source>Table data query time: </source>
        <translation>Czas zapytania o dane tabeli: </translation>
    </message>
</context>
<context>
    <name>MoxBSourceDataSelectorDialog</name>
    <message>
        <location filename="../app/MoxBSourceDataSelectorDialog.cpp" line="+51"/>
        <source>Select file type</source>
        <translation>Wybierz typ pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Source file</source>
        <translation>Plik źródłowy</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Data file </source>
        <translation>Plik danych </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Audit file </source>
        <translation>Plik audytu </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Alarm file </source>
        <translation>Plik alarmów </translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Invalid Selection</source>
        <translation>Nieprawidłowy wybór</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Please select a file type option.</source>
        <translation>Wybierz typ pliku.</translation>
    </message>
</context>
<context>
    <name>MoxBTotalizerParser</name>
    <message>
        <location filename="../readers/MoxBTotalizerParser.cpp" line="+12"/>
        <source>Unable to open file</source>
        <translation>Nie można otworzyć pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parser work was canceled in: </source>
        <translation>Praca parsera została przerwana po: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parse table data in: </source>
        <translation>Dane tabeli przetworzono w: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, wrong number of fields</source>
        <translation>Pominięto linię o nieprawidłowej liczbie pól</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, invalid date or time</source>
        <translation>Pominięto linię o nieprawidłowej dacie lub godzinie</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, too long</source>
        <translation>Pominięto zbyt długą linię</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 (%2 more lines like this not listed)</source>
        <translation>%1 (nie wymieniono kolejnych takich linii: %2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
</context>
<context>
    <name>MyAbstractSqlModel</name>
    <message>
        <location filename="../tables/MyAbstractSqlModel.cpp" line="+113"/>
        <source>Time</source>
        <translation>Czas</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Device name</source>
        <translation>Nazwa urządzenia</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Name</source>
        <translation>Nazwa</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Value</source>
        <translation>Wartość</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Unit</source>
        <translation>Jednostka</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Flag</source>
        <translation>Flaga</translation>
    </message>
    <message>
        <location filename="../tables/MyAbstractSqlModelRows.cpp" line="+194"/>
        <source>The table grouped by date shows the first %1 of %2 rows. The CSV export reaches all of them.</source>
        <translation>Tabela grupowana według daty pokazuje pierwsze %1 z %2 wierszy. Eksport CSV obejmuje wszystkie.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The table grouped by date shows the first %1 rows only. The CSV export reaches all of them.</source>
        <translation>Tabela grupowana według daty pokazuje tylko pierwsze %1 wierszy. Eksport CSV obejmuje wszystkie.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The table shows the first %1 of %2 rows. Grouping by date or the CSV export reaches all of them.</source>
        <translation>Tabela pokazuje pierwsze %1 z %2 wierszy. Grupowanie według daty lub eksport CSV obejmuje wszystkie.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The table shows the first %1 rows only. Grouping by date or the CSV export reaches all of them.</source>
        <translation>Tabela pokazuje tylko pierwsze %1 wierszy. Grupowanie według daty lub eksport CSV obejmuje wszystkie.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The table shows the first %1 of %2 rows. Grouped by date it has %3 rows, cut off at the same limit; the CSV export reaches all of them.</source>
        <translation>Tabela pokazuje pierwsze %1 z %2 wierszy. Pogrupowana według daty ma %3 wierszy, uciętych na tym samym limicie; eksport CSV obejmuje wszystkie.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The table shows the first %1 rows only. Grouped by date it has %2 rows, cut off at the same limit; the CSV export reaches all of them.</source>
        <translation>Tabela pokazuje tylko pierwsze %1 wierszy. Pogrupowana według daty ma %2 wierszy, uciętych na tym samym limicie; eksport CSV obejmuje wszystkie.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The table shows the first %1 of %2 rows. The CSV export reaches all of them.</source>
        <translation>Tabela pokazuje pierwsze %1 z %2 wierszy. Eksport CSV obejmuje wszystkie.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The table shows the first %1 rows only. The CSV export reaches all of them.</source>
        <translation>Tabela pokazuje tylko pierwsze %1 wierszy. Eksport CSV obejmuje wszystkie.</translation>
    </message>
</context>
<context>
    <name>MyAbstractTableModel</name>
    <message>
        <location filename="../tables/MyAbstractSqlModelWide_impl.h" line="+249"/>
        <source>The data cannot be read: %1</source>
        <translation>Nie można odczytać danych: %1</translation>
    </message>
</context>
<context>
    <name>NormalDeviceParser</name>
    <message>
        <location filename="../readers/NormalDeviceParser.cpp" line="+102"/>
        <source>Parse table data in: </source>
        <translation>Dane tabeli przetworzono w: </translation>
    </message>
</context>
<context>
    <name>OrderedArchiveRows</name>
    <message>
        <location filename="../tables/OrderedArchiveRows.cpp" line="+25"/>
        <source>Putting the rows in time order</source>
        <translation>Porządkowanie wierszy według czasu</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The temporary folder cannot take the rows of the file.</source>
        <translation>Folder tymczasowy nie może przyjąć wierszy pliku.</translation>
    </message>
</context>
<context>
    <name>Parser</name>
    <message>
        <location filename="../readers/QuilxCsvParser.cpp" line="+35"/>
        <source>Unable to open file</source>
        <translation>Nie można otworzyć pliku</translation>
    </message>
</context>
<context>
    <name>PdfConverter</name>
    <message>
        <location filename="../export/PdfConverter.cpp" line="+136"/>
        <source>Report created on: </source>
        <translation>Raport utworzony: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Report starts at: </source>
        <translation>Początek raportu: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Report ends at: </source>
        <translation>Koniec raportu: </translation>
    </message>
    <message>
        <location line="+252"/>
        <source>Laying out the pages</source>
        <translation>Układanie stron</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>Writing the pages</source>
        <translation>Zapisywanie stron</translation>
    </message>
    <message>
        <location line="+64"/>
        <source>Exporting to PDF...</source>
        <translation>Eksport do PDF...</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>An earlier file was kept beside the chosen one by an export that did not end: %1</source>
        <translation>Wcześniejszy plik został zachowany obok wybranego przez eksport, który się nie zakończył: %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Exporting to PDF was cancelled; no file was written.</source>
        <translation>Eksport do PDF został anulowany; nie zapisano żadnego pliku.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Exporting to PDF was cancelled.</source>
        <translation>Eksport do PDF został anulowany.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>PDF printer state error.</source>
        <translation>Błąd drukarki PDF.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The PDF file was not written whole.</source>
        <translation>Plik PDF nie został zapisany w całości.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>PDF printer state ok.</source>
        <translation>Drukarka PDF: OK.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>PDF report file containing %1 records created succesfully in: %2 ms.</source>
        <translation>Plik raportu PDF zawierający %1 rekordów utworzono pomyślnie w: %2 ms.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The PDF report was saved as %1, but it could not be opened: no program to open PDF files was found.</source>
        <translation>Raport PDF zapisano jako %1, ale nie można go otworzyć: nie znaleziono programu do otwierania plików PDF.</translation>
    </message>
</context>
<context>
    <name>PdfConverterDialog</name>
    <message>
        <location filename="../forms/PdfConverterDialog.ui" line="+7"/>
        <source>PDF Report options</source>
        <translation>Opcje raportu PDF</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>PDF report alternate rows colored</source>
        <translation>Naprzemienne kolorowanie wierszy w raporcie PDF</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>PDF report parameters colored</source>
        <translation>Kolorowe parametry w raporcie PDF</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Report title:</source>
        <translation>Tytuł raportu:</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Export</source>
        <translation>Eksportuj</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <location filename="../common/ProgressDialog.cpp" line="+208"/>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <location line="+391"/>
        <source>Cancelling</source>
        <translation>Anulowanie</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../database/ArchiveManager.cpp" line="-61"/>
        <source>Database is not opened.</source>
        <translation>Baza danych nie jest otwarta.</translation>
    </message>
</context>
<context>
    <name>QSQLiteResult</name>
    <message>
        <location filename="../tables/AllRowsRead.cpp" line="+86"/>
        <location filename="../tables/TableRows.cpp" line="+19"/>
        <source>Unable to fetch row</source>
        <translation>Nie można pobrać wiersza danych</translation>
    </message>
</context>
<context>
    <name>QuilACsvParser</name>
    <message>
        <location filename="../readers/QuilACsvParser.cpp" line="+17"/>
        <source>Unable to open file</source>
        <translation>Nie można otworzyć pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File has invalid format!</source>
        <translation>Plik ma nieprawidłowy format!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Empty line in file</source>
        <translation>Pusta linia w pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Invalid line in file</source>
        <translation>Nieprawidłowa linia w pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parser work was canceled in: </source>
        <translation>Praca parsera została przerwana po: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parse table data in: </source>
        <translation>Dane tabeli przetworzono w: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 (%2 more lines like this not listed)</source>
        <translation>%1 (nie wymieniono kolejnych takich linii: %2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Values of the file that cannot be read, stored as no value: %1</source>
        <translation>Wartości pliku, których nie można odczytać, zapisane jako brak wartości: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Invalid header format!</source>
        <translation>Nieprawidłowy format nagłówka!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, wrong number of values</source>
        <translation>Pominięto linię o nieprawidłowej liczbie wartości</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, invalid date or time</source>
        <translation>Pominięto linię o nieprawidłowej dacie lub godzinie</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, too long</source>
        <translation>Pominięto zbyt długą linię</translation>
    </message>
</context>
<context>
    <name>QuilxCsvParser</name>
    <message>
        <location filename="../readers/QuilxCsvParser.cpp" line="-6"/>
        <source>File has invalid format!</source>
        <translation>Plik ma nieprawidłowy format!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parser work was canceled in: </source>
        <translation>Praca parsera została przerwana po: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Empty line in file</source>
        <translation>Pusta linia w pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Invalid line in file</source>
        <translation>Nieprawidłowa linia w pliku</translation>
    </message>
</context>
<context>
    <name>RecorderArchiveChartModel</name>
    <message>
        <location filename="../charts/RecorderArchiveChartModel.cpp" line="-95"/>
        <location line="+83"/>
        <source>Failed to execute query: %1</source>
        <translation>Nie udało się wykonać zapytania: %1</translation>
    </message>
</context>
<context>
    <name>RecorderFile</name>
    <message>
        <location filename="../readers/RecorderFile.cpp" line="+227"/>
        <source>The file %1 holds no record: it is empty.</source>
        <translation>Plik %1 nie zawiera żadnego rekordu: jest pusty.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The file %1 holds no record: it holds only NUL bytes.</source>
        <translation>Plik %1 nie zawiera żadnego rekordu: zawiera tylko bajty NUL.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The file %1 holds no record: it holds only its header line.</source>
        <translation>Plik %1 nie zawiera żadnego rekordu: zawiera tylko wiersz nagłówka.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The file %1 holds no record: none of its lines could be read.</source>
        <translation>Plik %1 nie zawiera żadnego rekordu: żadnego z jego wierszy nie udało się odczytać.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The file %1 holds no record: none of its lines holds a value.</source>
        <translation>Plik %1 nie zawiera żadnego rekordu: żaden z jego wierszy nie zawiera wartości.</translation>
    </message>
</context>
<context>
    <name>RecorderImport</name>
    <message>
        <location filename="../database/RecorderImport.cpp" line="+107"/>
        <source>Attaching the file: </source>
        <translation>Dołączanie pliku: </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Beginning the transaction: </source>
        <translation>Rozpoczynanie transakcji: </translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Committing: </source>
        <translation>Zatwierdzanie: </translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Restoring the table of an unfinished import: </source>
        <translation>Przywracanie tabeli po niedokończonym imporcie: </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Removing the work table of an unfinished import: </source>
        <translation>Usuwanie tabeli roboczej niedokończonego importu: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The database holds %1 left by an unfinished import; nothing was imported.</source>
        <translation>Baza danych zawiera %1 pozostawione przez niedokończony import; niczego nie zaimportowano.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Reading the instrument: </source>
        <translation>Odczyt przyrządu: </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>No instrument with the id %1.</source>
        <translation>Brak przyrządu o identyfikatorze %1.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Creating the table Parameters: </source>
        <translation>Tworzenie tabeli Parameters: </translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Reading the file&apos;s columns: </source>
        <translation>Odczyt kolumn pliku: </translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The file has no table %1 with date and time columns.</source>
        <translation>Plik nie zawiera tabeli %1 z kolumnami daty i czasu.</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>The column &quot;%1&quot; of device &quot;%2&quot; would be the column &quot;%3&quot; of parameter &quot;%4&quot; of device &quot;%5&quot;. Nothing was imported.</source>
        <translation>Kolumna &quot;%1&quot; urządzenia &quot;%2&quot; byłaby kolumną &quot;%3&quot; parametru &quot;%4&quot; urządzenia &quot;%5&quot;. Niczego nie zaimportowano.</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>The table %1, which all recorders of this kind in the database share, would need %2 columns for this file, more than the %3 a table can hold. Nothing was imported.</source>
        <translation>Tabela %1, wspólna dla wszystkich rejestratorów tego rodzaju w bazie danych, potrzebowałaby dla tego pliku %2 kolumn, więcej niż %3, które może mieć tabela. Niczego nie zaimportowano.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Looking up a parameter: </source>
        <translation>Wyszukiwanie parametru: </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Adding a parameter: </source>
        <translation>Dodawanie parametru: </translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Creating the table: </source>
        <translation>Tworzenie tabeli: </translation>
    </message>
    <message>
        <location line="-58"/>
        <source>Reading the table&apos;s columns: </source>
        <translation>Odczyt kolumn tabeli: </translation>
    </message>
    <message>
        <location line="+65"/>
        <source>Adding a column: </source>
        <translation>Dodawanie kolumny: </translation>
    </message>
</context>
<context>
    <name>RecorderMerge</name>
    <message>
        <location filename="../database/RecorderMerge.cpp" line="+90"/>
        <location line="+13"/>
        <location line="+32"/>
        <source>Reading the order of the rows: </source>
        <translation>Odczyt kolejności wierszy: </translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Comparing the new rows with the table: </source>
        <translation>Porównywanie nowych wierszy z tabelą: </translation>
    </message>
    <message>
        <location line="+65"/>
        <source>Reading the columns of the table: </source>
        <translation>Odczyt kolumn tabeli: </translation>
    </message>
    <message>
        <location line="+10"/>
        <source>No columns to merge.</source>
        <translation>Brak kolumn do scalenia.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The table has no column </source>
        <translation>Tabela nie ma kolumny </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Creating the date and time index: </source>
        <translation>Tworzenie indeksu daty i czasu: </translation>
    </message>
    <message>
        <location line="+17"/>
        <location line="+150"/>
        <source>Creating the work table: </source>
        <translation>Tworzenie tabeli roboczej: </translation>
    </message>
    <message>
        <location line="-138"/>
        <location line="+53"/>
        <location line="+42"/>
        <source>Reading the new rows: </source>
        <translation>Odczyt nowych wierszy: </translation>
    </message>
    <message>
        <location line="-20"/>
        <source>Updating the stored rows: </source>
        <translation>Aktualizacja zapisanych wierszy: </translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Sorting out the new rows: </source>
        <translation>Porządkowanie nowych wierszy: </translation>
    </message>
    <message>
        <location line="+28"/>
        <location line="+43"/>
        <source>Reading the stored rows: </source>
        <translation>Odczyt zapisanych wierszy: </translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Removing the rows to write again: </source>
        <translation>Usuwanie wierszy do ponownego zapisu: </translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Restarting the ids: </source>
        <translation>Ponowne numerowanie identyfikatorów: </translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Writing the rows: </source>
        <translation>Zapis wierszy: </translation>
    </message>
</context>
<context>
    <name>ReportViewPage</name>
    <message>
        <location filename="../forms/ReportViewPage.ui" line="+32"/>
        <source>Basic report</source>
        <translation>Raport podstawowy</translation>
    </message>
    <message>
        <location line="+22"/>
        <location line="+577"/>
        <source>Options</source>
        <translation>Opcje</translation>
    </message>
    <message>
        <location line="-563"/>
        <source>Time groups:</source>
        <translation>Grupy czasowe:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Every n minutes:</source>
        <translation>Co n minut:</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Hourly</source>
        <translation>Co godzinę</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Daily</source>
        <translation>Dziennie</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Weekly</source>
        <translation>Tygodniowo</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Report type:</source>
        <translation>Typ raportu:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Minimum</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Average</source>
        <translation>Średnia</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Maximum</source>
        <translation>Maksimum</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Incremental</source>
        <translation>Przyrostowy</translation>
    </message>
    <message>
        <location line="+18"/>
        <location line="+484"/>
        <source>Parameters</source>
        <translation>Parametry</translation>
    </message>
    <message>
        <location line="-455"/>
        <location line="+462"/>
        <source>  Check all</source>
        <translation>  Zaznacz wszystkie</translation>
    </message>
    <message>
        <location line="-453"/>
        <location line="+454"/>
        <source>  Uncheck all</source>
        <translation>  Odznacz wszystkie</translation>
    </message>
    <message>
        <location line="-427"/>
        <location line="+317"/>
        <location line="+116"/>
        <source>Generate</source>
        <translation>Generuj</translation>
    </message>
    <message>
        <location line="-422"/>
        <location line="+423"/>
        <location filename="../reports/ReportViewPage.cpp" line="+309"/>
        <source>Adjust to width</source>
        <translation>Dopasuj do szerokości</translation>
    </message>
    <message>
        <location line="-412"/>
        <location line="+413"/>
        <source>Export to PDF</source>
        <translation>Eksport do PDF</translation>
    </message>
    <message>
        <location line="-376"/>
        <source>Energy report</source>
        <translation>Raport energii</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Energy report options</source>
        <translation>Opcje raportu energii</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>REMOVE TARIFF</source>
        <translation>USUŃ TARYFĘ</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>commonMenuButtonAbort</source>
        <translation>commonMenuButtonAbort</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Summer tariff period:</source>
        <translation>Okres taryfy letniej:</translation>
    </message>
    <message>
        <location line="+18"/>
        <location line="+54"/>
        <source> - </source>
        <translation> - </translation>
    </message>
    <message>
        <location line="-46"/>
        <location line="+54"/>
        <source>dd.MM</source>
        <translation>dd.MM</translation>
    </message>
    <message>
        <location line="-44"/>
        <source>Summer tariff peaks list:</source>
        <translation>Lista szczytów taryfy letniej:</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+54"/>
        <location line="+1"/>
        <source>06:00-13:00;15:00-22:00</source>
        <translation>06:00-13:00;15:00-22:00</translation>
    </message>
    <message>
        <location line="-43"/>
        <source>Winter tariff period:</source>
        <translation>Okres taryfy zimowej:</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>Winter tariff peaks list:</source>
        <translation>Lista szczytów taryfy zimowej:</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>SAVE DATA AS NEW TARIFF</source>
        <translation>ZAPISZ DANE JAKO NOWĄ TARYFĘ</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>commonMenuButton</source>
        <translation>commonMenuButton</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Energy report parameters selection</source>
        <translation>Wybór parametrów raportu energii</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>RESTORE
PARAMETERS</source>
        <translation>PRZYWRÓĆ
PARAMETRY</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>CLEAR SELECTED
PARAMETERS</source>
        <translation>WYCZYŚĆ WYBRANE
PARAMETRY</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>ADJUST TO WIDTH</source>
        <translation>DOPASUJ DO SZEROKOŚCI</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>EXPORT TO PDF</source>
        <translation>EKSPORTUJ DO PDF</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>ADD FUNCTION ROW</source>
        <translation>DODAJ WIERSZ FUNKCJI</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>REMOVE FUNCTION ROW</source>
        <translation>USUŃ WIERSZ FUNKCJI</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>PN-EN-50160</source>
        <translation>PN-EN-50160</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Exclude data</source>
        <translation>Wyklucz dane</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Interruptions</source>
        <translation>Przerwy</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Dip/swell</source>
        <translation>Zapady/wzrosty</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Overvoltages</source>
        <translation>Przepięcia</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Connection type</source>
        <translation>Rodzaj połączenia</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Synchronous</source>
        <translation>Synchroniczne</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>No synchronous</source>
        <translation>Niesynchroniczne</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Analyzed period</source>
        <translation>Analizowany okres</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Start date:</source>
        <translation>Data początkowa:</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>End date:</source>
        <translation>Data końcowa:</translation>
    </message>
    <message>
        <location filename="../reports/ReportViewPage.cpp" line="-85"/>
        <source>Data model unknown.</source>
        <translation>Nieznany model danych.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>No parameters selected! Report can&apos;t be created.</source>
        <translation>Nie wybrano parametrów! Nie można utworzyć raportu.</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+17"/>
        <source>Warning</source>
        <translation>Ostrzeżenie</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Report parameters limit (20) reached.</source>
        <translation>Osiągnięto limit parametrów raportu (20).</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>Adjust to contents</source>
        <translation>Dopasuj do zawartości</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>Report</source>
        <translation>Raport</translation>
    </message>
    <message>
        <location line="+16"/>
        <location line="+3"/>
        <source>Exporting as PDF</source>
        <translation>Eksport do PDF</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>PDF files (*.pdf)</source>
        <translation>Pliki PDF (*.pdf)</translation>
    </message>
    <message>
        <location filename="../reports/ReportViewPage_energy.cpp" line="+79"/>
        <source>No tariffs found in cfg file!</source>
        <translation>Nie znaleziono taryf w pliku konfiguracyjnym!</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>Tariff name duplicated!</source>
        <translation>Nazwa taryfy już istnieje!</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+63"/>
        <location line="+13"/>
        <location line="+43"/>
        <location line="+5"/>
        <source>Error</source>
        <translation>Błąd</translation>
    </message>
    <message>
        <location line="-61"/>
        <source>Empty tariffs peaks!</source>
        <translation>Puste szczyty taryf!</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Empty tariff name!</source>
        <translation>Pusta nazwa taryfy!</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>No data! Please generate energy report first!</source>
        <translation>Brak danych! Najpierw wygeneruj raport energii!</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Price for energy unit parameter error!</source>
        <translation>Błędna cena jednostki energii!</translation>
    </message>
</context>
<context>
    <name>SaveFileName</name>
    <message>
        <location filename="../common/SaveFileName.cpp" line="+31"/>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 już istnieje.
Czy chcesz go zastąpić?</translation>
    </message>
</context>
<context>
    <name>SettingFileDialog</name>
    <message>
        <location filename="../app/SettingFileDialog.cpp" line="+32"/>
        <source>Dialog</source>
        <translation>Okno dialogowe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Do you want to import settings file?</source>
        <translation>Czy chcesz zaimportować plik ustawień?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Yes</source>
        <translation>Tak</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No</source>
        <translation>Nie</translation>
    </message>
</context>
<context>
    <name>SettingsMoxBPage</name>
    <message>
        <location filename="../tables/ui/SettingsMoxBPage.cpp" line="+28"/>
        <source>General settings</source>
        <translation>Ustawienia ogolne</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Instrument information</source>
        <translation>Informacje systemowe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Archivisation information</source>
        <translation>Archiwizacja</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parameters</source>
        <translation>Parametry</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Analog inputs information</source>
        <translation>Wejscia analogowe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Binary inputs information</source>
        <translation>Wejscia binarne</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Temperature information</source>
        <translation>Temperatura</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Math functions</source>
        <translation>Funkcje matematyczne</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Modbus master inputs</source>
        <translation>Wejscia modbus master</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Totalizer information</source>
        <translation>Totalizer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Output information</source>
        <translation>Output information</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Relays information</source>
        <translation>Relays information</translation>
    </message>
</context>
<context>
    <name>SourceDataSelectorDialog</name>
    <message>
        <location filename="../app/SourceDataSelectorDialog.cpp" line="+57"/>
        <source>Select file type</source>
        <translation>Wybierz typ pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Source file</source>
        <translation>Plik źródłowy</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Data file</source>
        <translation>Plik danych</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Audit file</source>
        <translation>Plik audytu</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Dip and swell file</source>
        <translation>Plik zapadów i wzrostów</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Alarm file</source>
        <translation>Plik alarmów</translation>
    </message>
</context>
<context>
    <name>StagedFiles</name>
    <message>
        <location filename="../common/StagedFiles.cpp" line="+402"/>
        <source>The folder of %1 takes no new files: the file is written in place under its name, and it is incomplete until the export ends.</source>
        <translation>Folder pliku %1 nie przyjmuje nowych plików: plik jest zapisywany w miejscu, pod swoją nazwą, i pozostaje niekompletny do końca eksportu.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The file under the name %1 may be incomplete: it was written in place.</source>
        <translation>Plik o nazwie %1 może być niekompletny: był zapisywany w miejscu.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The new file %1 is in place, but its folder could not be brought to the disk: the file may not survive a power loss.</source>
        <translation>Nowy plik %1 jest na swoim miejscu, ale nie udało się utrwalić jego folderu na dysku: plik może nie przetrwać zaniku zasilania.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>An earlier file was kept beside the chosen one by an export that did not end: %1</source>
        <translation>Wcześniejszy plik został zachowany obok wybranego przez eksport, który się nie zakończył: %1</translation>
    </message>
</context>
<context>
    <name>TableViewPage</name>
    <message>
        <location filename="../forms/TableViewPage.ui" line="+7"/>
        <source>Form</source>
        <translation>Formularz</translation>
    </message>
    <message>
        <location line="+28"/>
        <location filename="../tables/ui/TableViewPage.cpp" line="+89"/>
        <source>Group by date</source>
        <translation>Grupuj według daty</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>ADJUST TO WIDTH</source>
        <translation>DOPASUJ DO SZEROKOŚCI</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>  Load all data</source>
        <translation>  Wczytaj wszystkie dane</translation>
    </message>
    <message>
        <location filename="../tables/ui/TableViewPage.cpp" line="+0"/>
        <source>Disable grouping</source>
        <translation>Wyłącz grupowanie</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Adjust to contents</source>
        <translation>Dopasuj do zawartości</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Adjust to width</source>
        <translation>Dopasuj do szerokości</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>The change of grouping was cancelled; the table shows what it showed before.</source>
        <translation>Zmianę grupowania anulowano; tabela pokazuje to, co pokazywała wcześniej.</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Loading all rows was cancelled; the table shows what it showed before.</source>
        <translation>Wczytywanie wszystkich wierszy anulowano; tabela pokazuje to, co pokazywała wcześniej.</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+17"/>
        <source>Loading...</source>
        <translation>Wczytywanie...</translation>
    </message>
</context>
<context>
    <name>TempDatabaseTableModel</name>
    <message>
        <location filename="../tables/TempDatabaseTableModel.cpp" line="+165"/>
        <source>Table data query time: </source>
        <translation>Czas zapytania o dane tabeli: </translation>
    </message>
</context>
<context>
    <name>ThemeEditWindow</name>
    <message>
        <location filename="../forms/ThemeEditWindow.ui" line="+2"/>
        <source>Form</source>
        <translation>Formularz</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Standard window colors for theme</source>
        <translation>Standardowe kolory okien motywu</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Background 1: </source>
        <translation>Tło 1: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Background 2: </source>
        <translation>Tło 2: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Table border 1: </source>
        <translation>Obramowanie tabeli 1: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Background 3: </source>
        <translation>Tło 3: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Disabled text: </source>
        <translation>Tekst nieaktywny: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Background 4: </source>
        <translation>Tło 4: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Table border 2: </source>
        <translation>Obramowanie tabeli 2: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Highlight 1: </source>
        <translation>Wyróżnienie 1: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Highlight 2: </source>
        <translation>Wyróżnienie 2: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Text: </source>
        <translation>Tekst: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Text 2: </source>
        <translation>Tekst 2: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Chart back: </source>
        <translation>Tło wykresu: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Additional colors (dataFilter, calendar, digitalSignPage)</source>
        <translation>Kolory dodatkowe (filtr danych, kalendarz, strona podpisu)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Icon color: </source>
        <translation>Kolor ikon: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>DataFilter text: </source>
        <translation>Tekst filtra: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>DataFilter text 2: </source>
        <translation>Tekst filtra 2: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Weekend text: </source>
        <translation>Tekst weekendu: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Calendar text: </source>
        <translation>Tekst kalendarza: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Weekend text 2: </source>
        <translation>Tekst weekendu 2: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Calendar back: </source>
        <translation>Tło kalendarza: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Console info: </source>
        <translation>Konsola – informacja: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Console warning: </source>
        <translation>Konsola – ostrzeżenie: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Console critical: </source>
        <translation>Konsola – błąd: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Palette brightness for trends and reportView colors</source>
        <translation>Jasność palety kolorów wykresów i raportów</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Dark</source>
        <translation>Ciemna</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Bright</source>
        <translation>Jasna</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Accept</source>
        <translation>Akceptuj</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Decline</source>
        <translation>Odrzuć</translation>
    </message>
    <message>
        <location filename="../themes/ThemeEditWindow.cpp" line="+247"/>
        <source>Select a color</source>
        <translation>Wybierz kolor</translation>
    </message>
</context>
<context>
    <name>ThemeWindow</name>
    <message>
        <location filename="../forms/ThemeWindow.ui" line="+2"/>
        <source>Form</source>
        <translation>Formularz</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Dark</source>
        <translation>Ciemny</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Light</source>
        <translation>Jasny</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Pale Olive</source>
        <translation>Blada oliwka</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Chocolate Red</source>
        <translation>Czekoladowa czerwień</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Pale Blue</source>
        <translation>Blady błękit</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>User theme</source>
        <translation>Motyw użytkownika</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Edit</source>
        <translation>Edytuj</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Delete</source>
        <translation>Usuń</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Accept</source>
        <translation>Akceptuj</translation>
    </message>
</context>
<context>
    <name>WelcomePage</name>
    <message>
        <location filename="../app/WelcomePage.cpp" line="+60"/>
        <source>Version </source>
        <translation>Wersja </translation>
    </message>
</context>
<context>
    <name>WexACsvParser</name>
    <message>
        <location filename="../readers/WexACsvParser.cpp" line="+11"/>
        <source>Unable to open file</source>
        <translation>Nie można otworzyć pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File has invalid format!</source>
        <translation>Plik ma nieprawidłowy format!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Empty line in file</source>
        <translation>Pusta linia w pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Invalid line in file</source>
        <translation>Nieprawidłowa linia w pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parser work was canceled in: </source>
        <translation>Praca parsera została przerwana po: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parse table data in: </source>
        <translation>Dane tabeli przetworzono w: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 (%2 more lines like this not listed)</source>
        <translation>%1 (nie wymieniono kolejnych takich linii: %2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Values of the file that cannot be read, stored as no value: %1</source>
        <translation>Wartości pliku, których nie można odczytać, zapisane jako brak wartości: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Rows of the file with fewer values than its header names, read by position: %1</source>
        <translation>Wiersze pliku z mniejszą liczbą wartości, niż podaje nagłówek, odczytane według pozycji: %1</translation>
    </message>
</context>
<context>
    <name>WexBCsvParser</name>
    <message>
        <location filename="../readers/WexBCsvParser.cpp" line="+11"/>
        <source>Unable to open file</source>
        <translation>Nie można otworzyć pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File has invalid format!</source>
        <translation>Plik ma nieprawidłowy format!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Empty line in file</source>
        <translation>Pusta linia w pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Invalid line in file</source>
        <translation>Nieprawidłowa linia w pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parser work was canceled in: </source>
        <translation>Praca parsera została przerwana po: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parse table data in: </source>
        <translation>Dane tabeli przetworzono w: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 (%2 more lines like this not listed)</source>
        <translation>%1 (nie wymieniono kolejnych takich linii: %2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Values of the file that cannot be read, stored as no value: %1</source>
        <translation>Wartości pliku, których nie można odczytać, zapisane jako brak wartości: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Rows of the file with fewer values than its header names, read by position: %1</source>
        <translation>Wiersze pliku z mniejszą liczbą wartości, niż podaje nagłówek, odczytane według pozycji: %1</translation>
    </message>
</context>
<context>
    <name>WexCCsvParser</name>
    <message>
        <location filename="../readers/WexCCsvParser.cpp" line="+11"/>
        <source>Unable to open file</source>
        <translation>Nie można otworzyć pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File has invalid format!</source>
        <translation>Plik ma nieprawidłowy format!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Empty line in file</source>
        <translation>Pusta linia w pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Invalid line in file</source>
        <translation>Nieprawidłowa linia w pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parser work was canceled in: </source>
        <translation>Praca parsera została przerwana po: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parse table data in: </source>
        <translation>Dane tabeli przetworzono w: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 (%2 more lines like this not listed)</source>
        <translation>%1 (nie wymieniono kolejnych takich linii: %2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Values of the file that cannot be read, stored as no value: %1</source>
        <translation>Wartości pliku, których nie można odczytać, zapisane jako brak wartości: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Rows of the file with fewer values than its header names, read by position: %1</source>
        <translation>Wiersze pliku z mniejszą liczbą wartości, niż podaje nagłówek, odczytane według pozycji: %1</translation>
    </message>
</context>
<context>
    <name>ZelACsvParser</name>
    <message>
        <location filename="../readers/ZelACsvParser.cpp" line="+16"/>
        <source>Unable to open file</source>
        <translation>Nie można otworzyć pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File has invalid format!</source>
        <translation>Plik ma nieprawidłowy format!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Empty line in file</source>
        <translation>Pusta linia w pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Invalid line in file</source>
        <translation>Nieprawidłowa linia w pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parser work was canceled in: </source>
        <translation>Praca parsera została przerwana po: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parse table data in: </source>
        <translation>Dane tabeli przetworzono w: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 (%2 more lines like this not listed)</source>
        <translation>%1 (nie wymieniono kolejnych takich linii: %2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Values of the file that cannot be read, stored as no value: %1</source>
        <translation>Wartości pliku, których nie można odczytać, zapisane jako brak wartości: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
</context>
<context>
    <name>ZelBCsvParser</name>
    <message>
        <location filename="../readers/ZelBCsvParser.cpp" line="+14"/>
        <source>Unable to open file</source>
        <translation>Nie można otworzyć pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File has invalid format!</source>
        <translation>Plik ma nieprawidłowy format!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Empty line in file</source>
        <translation>Pusta linia w pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Invalid line in file</source>
        <translation>Nieprawidłowa linia w pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parser work was canceled in: </source>
        <translation>Praca parsera została przerwana po: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parse table data in: </source>
        <translation>Dane tabeli przetworzono w: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 (%2 more lines like this not listed)</source>
        <translation>%1 (nie wymieniono kolejnych takich linii: %2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Values of the file that cannot be read, stored as no value: %1</source>
        <translation>Wartości pliku, których nie można odczytać, zapisane jako brak wartości: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
</context>
<context>
    <name>ZelCAlarmParser</name>
    <message>
        <location filename="../readers/ZelCAlarmParser.cpp" line="+12"/>
        <source>Unable to open file</source>
        <translation>Nie można otworzyć pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parser work was canceled in: </source>
        <translation>Praca parsera została przerwana po: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parse table data in: </source>
        <translation>Dane tabeli przetworzono w: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, wrong number of fields</source>
        <translation>Pominięto linię o nieprawidłowej liczbie pól</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, invalid date or time</source>
        <translation>Pominięto linię o nieprawidłowej dacie lub godzinie</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, too long</source>
        <translation>Pominięto zbyt długą linię</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 (%2 more lines like this not listed)</source>
        <translation>%1 (nie wymieniono kolejnych takich linii: %2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
</context>
<context>
    <name>ZelCAuditParser</name>
    <message>
        <location filename="../readers/ZelCAuditParser.cpp" line="+12"/>
        <source>Unable to open file</source>
        <translation>Nie można otworzyć pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parser work was canceled in: </source>
        <translation>Praca parsera została przerwana po: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parse table data in: </source>
        <translation>Dane tabeli przetworzono w: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, wrong number of fields</source>
        <translation>Pominięto linię o nieprawidłowej liczbie pól</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, invalid date or time</source>
        <translation>Pominięto linię o nieprawidłowej dacie lub godzinie</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, too long</source>
        <translation>Pominięto zbyt długą linię</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 (%2 more lines like this not listed)</source>
        <translation>%1 (nie wymieniono kolejnych takich linii: %2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
</context>
<context>
    <name>ZelCDipSwellParser</name>
    <message>
        <location filename="../readers/ZelCDipSwellParser.cpp" line="+12"/>
        <source>Unable to open file</source>
        <translation>Nie można otworzyć pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parser work was canceled in: </source>
        <translation>Praca parsera została przerwana po: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parse table data in: </source>
        <translation>Dane tabeli przetworzono w: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, wrong number of fields</source>
        <translation>Pominięto linię o nieprawidłowej liczbie pól</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, invalid date or time</source>
        <translation>Pominięto linię o nieprawidłowej dacie lub godzinie</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, too long</source>
        <translation>Pominięto zbyt długą linię</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 (%2 more lines like this not listed)</source>
        <translation>%1 (nie wymieniono kolejnych takich linii: %2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
</context>
<context>
    <name>ZelCEventTableModel</name>
    <message>
        <location filename="../tables/ZelCEventTableModel.cpp" line="+10"/>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Entry</source>
        <translation>Wpis</translation>
    </message>
</context>
<context>
    <name>ZelCTableModel</name>
    <message>
        <location filename="../tables/ZelCTableModel.cpp" line="+246"/>
        <source>No parameters to group by date.</source>
        <translation>Brak parametrów do grupowania według daty.</translation>
    </message>
    <message>
        <location line="+94"/>
        <source>Table data query time: </source>
        <translation>Czas zapytania o dane tabeli: </translation>
    </message>
</context>
<context>
    <name>ZelDXPqdifParser</name>
    <message>
        <location filename="../readers/ZelDXPqdifParser.cpp" line="+41"/>
        <source>Series %1/%2 has no data.</source>
        <translation>Seria %1/%2 nie zawiera danych.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Series %1/%2 has no timestamps.</source>
        <translation>Seria %1/%2 nie ma znaczników czasu.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Series without data: %1 more not listed.</source>
        <translation>Serie bez danych: kolejnych %1 nie wymieniono.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Series without timestamps: %1 more not listed.</source>
        <translation>Serie bez znaczników czasu: kolejnych %1 nie wymieniono.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Record %1 (offset %2), an observation, is damaged: its checksum does not match its contents. Its values are not stored.</source>
        <translation>Rekord %1 (przesunięcie %2), obserwacja, jest uszkodzony: jego suma kontrolna nie zgadza się z jego zawartością. Wartości tej obserwacji nie zostały zapisane.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Record %1 (offset %2), a data source, is damaged: its checksum does not match its contents. The observations that follow it up to the next data source are not stored.</source>
        <translation>Rekord %1 (przesunięcie %2), źródło danych, jest uszkodzony: jego suma kontrolna nie zgadza się z jego zawartością. Obserwacje następujące po nim aż do kolejnego źródła danych nie zostały zapisane.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Record %1 (offset %2), monitor settings, is damaged: its checksum does not match its contents. The observations that follow it up to the next settings or data source are not stored.</source>
        <translation>Rekord %1 (przesunięcie %2), ustawienia monitora, jest uszkodzony: jego suma kontrolna nie zgadza się z jego zawartością. Obserwacje następujące po nim aż do kolejnych ustawień lub źródła danych nie zostały zapisane.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Record %1 (offset %2) is damaged: its checksum does not match its contents. It holds nothing that is stored.</source>
        <translation>Rekord %1 (przesunięcie %2) jest uszkodzony: jego suma kontrolna nie zgadza się z jego zawartością. Nie zawiera niczego, co zostałoby zapisane.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Damaged records: %1 more not listed.</source>
        <translation>Uszkodzone rekordy: kolejnych %1 nie wymieniono.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Observation &quot;%1&quot; starting %2 (record %3) is not stored: it rests on damaged record %4.</source>
        <translation>Obserwacja &quot;%1&quot; rozpoczęta %2 (rekord %3) nie została zapisana: opiera się na uszkodzonym rekordzie %4.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Observations resting on a damaged record: %1 more not listed.</source>
        <translation>Obserwacje opierające się na uszkodzonym rekordzie: kolejnych %1 nie wymieniono.</translation>
    </message>
    <message>
        <location line="+107"/>
        <source>File does not exist.</source>
        <translation>Plik nie istnieje.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>PQDIF file not found: %1</source>
        <translation>Nie znaleziono pliku PQDIF: %1</translation>
    </message>
    <message>
        <location line="+14"/>
        <location line="+64"/>
        <location line="+60"/>
        <location line="+90"/>
        <location line="+21"/>
        <location line="+10"/>
        <location line="+328"/>
        <location line="+14"/>
        <location line="+13"/>
        <source>Data import was canceled.</source>
        <translation>Import danych został anulowany.</translation>
    </message>
    <message>
        <location line="-550"/>
        <source>No file selected.</source>
        <translation>Nie wybrano pliku.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Database is not opened.</source>
        <translation>Baza danych nie jest otwarta.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Unable to initialize PQDIF controller.</source>
        <translation>Nie można zainicjować obsługi pliku PQDIF.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Record %1 (offset %2), the container, is damaged: its checksum does not match its contents. Nothing of the file is read.</source>
        <translation>Rekord %1 (przesunięcie %2), kontener, jest uszkodzony: jego suma kontrolna nie zgadza się z jego zawartością. Z pliku nie odczytano niczego.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Failed to read PQDIF headers.</source>
        <translation>Nie udało się odczytać nagłówków PQDIF.</translation>
    </message>
    <message>
        <location line="+16"/>
        <location line="+4"/>
        <source>Unable to start transaction.</source>
        <translation>Nie można rozpocząć transakcji.</translation>
    </message>
    <message>
        <location line="+78"/>
        <source>Using data source: %1</source>
        <translation>Używane źródło danych: %1</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Observation without data source skipped.</source>
        <translation>Pominięto obserwację bez źródła danych.</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Failed to prepare data view.</source>
        <translation>Nie udało się przygotować widoku danych.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Storing the file in the database</source>
        <translation>Zapisywanie pliku w bazie danych</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Failed to commit transaction.</source>
        <translation>Nie udało się zatwierdzić transakcji.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Imported PQDIF samples: %1</source>
        <translation>Zaimportowane próbki PQDIF: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Samples already stored, not added again: %1</source>
        <translation>Próbki już zapisane, niedodane ponownie: %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The file may end early: its last record names a next one.</source>
        <translation>Plik może kończyć się przedwcześnie: jego ostatni rekord wskazuje następny.</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Failed to add device entry.</source>
        <translation>Nie udało się dodać urządzenia.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Failed to obtain device identifier.</source>
        <translation>Nie udało się uzyskać identyfikatora urządzenia.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Invalid device identifier.</source>
        <translation>Nieprawidłowy identyfikator urządzenia.</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Failed to add parameter.</source>
        <translation>Nie udało się dodać parametru.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Failed to obtain parameter identifier.</source>
        <translation>Nie udało się uzyskać identyfikatora parametru.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Invalid parameter identifier.</source>
        <translation>Nieprawidłowy identyfikator parametru.</translation>
    </message>
    <message>
        <location line="+225"/>
        <source>Failed to create observation wrapper.</source>
        <translation>Nie udało się utworzyć obsługi obserwacji.</translation>
    </message>
    <message>
        <location line="+52"/>
        <source>Failed to insert measurement.</source>
        <translation>Nie udało się zapisać pomiaru.</translation>
    </message>
</context>
<context>
    <name>digitalSignPage</name>
    <message>
        <location filename="../forms/digitalSignPage.ui" line="+26"/>
        <source>Digital signature verification</source>
        <translation>Weryfikacja podpisu cyfrowego</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Data file:</source>
        <translation>Plik danych:</translation>
    </message>
    <message>
        <location line="+18"/>
        <location line="+35"/>
        <source>Select...</source>
        <translation>Wybierz...</translation>
    </message>
    <message>
        <location line="-18"/>
        <source>Signature file:</source>
        <translation>Plik podpisu:</translation>
    </message>
    <message>
        <location line="+50"/>
        <source>Import public key</source>
        <translation>Importuj klucz publiczny</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Check signature</source>
        <translation>Sprawdź podpis</translation>
    </message>
    <message>
        <location filename="../signature/digitalSignPage.cpp" line="+106"/>
        <source>To verify the signature, you must have the corresponding public key in your keychain.

You can import a key at any time by clicking &apos;Import Public Key&apos; and selecting the file (for MoxB, you will find it in the &apos;MoxB\DigitalSign\&apos; folder).

!!! In case of error, try running Quorlog with administrator privileges. !!!

Next, select the signed data file and the corresponding signature file.

Finally, click &apos;Check signature&apos;. The verification result will be displayed here.</source>
        <translation>Aby zweryfikować podpis, musisz mieć odpowiedni klucz publiczny w swoim magazynie kluczy.

Klucz możesz zaimportować w każdej chwili, klikając &apos;Importuj klucz publiczny&apos; i wybierając plik (dla MoxB znajdziesz go w folderze &apos;MoxB\DigitalSign\&apos;).

!!! W razie błędu spróbuj uruchomić Quorlog z uprawnieniami administratora. !!!

Następnie wybierz podpisany plik danych i odpowiadający mu plik podpisu.

Na koniec kliknij &apos;Sprawdź podpis&apos;. Wynik weryfikacji pojawi się tutaj.</translation>
    </message>
    <message>
        <location line="+80"/>
        <source>Select data file</source>
        <translation>Wybierz plik danych</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Data files (*.MoxBArch.csv *.MoxBArch.sqlite3 ????????.CSV)</source>
        <translation>Pliki danych (*.MoxBArch.csv *.MoxBArch.sqlite3 ????????.CSV)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Select signature file</source>
        <translation>Wybierz plik podpisu</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Signature files (*.sig *.asc *.SIG)</source>
        <translation>Pliki podpisu (*.sig *.asc *.SIG)</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>At least one label is empty!!!</source>
        <translation>Co najmniej jedno pole jest puste!!!</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>VERIFICATION PASS: The file is authentic and has not been modified. 
 Device MAC: </source>
        <translation>WERYFIKACJA POZYTYWNA: Plik jest autentyczny i nie został zmodyfikowany. 
 MAC urządzenia: </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>NEGATIVE VERIFICATION: Signature does not match or file has been modified.</source>
        <translation>WERYFIKACJA NEGATYWNA: Podpis nie pasuje lub plik został zmodyfikowany.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Checking signature...</source>
        <translation>Sprawdzanie podpisu...</translation>
    </message>
    <message>
        <location line="+33"/>
        <location line="+46"/>
        <source>Error: The gpg.exe file was not found. Make sure it is in the &apos;gpg/bin&apos; folder.</source>
        <translation>Błąd: Nie znaleziono pliku gpg.exe. Upewnij się, że znajduje się w folderze &apos;gpg/bin&apos;.</translation>
    </message>
    <message>
        <location line="-43"/>
        <location line="+62"/>
        <source>GnuPG could not be started: %1</source>
        <translation>Nie można uruchomić GnuPG: %1</translation>
    </message>
    <message>
        <location line="-47"/>
        <location line="+61"/>
        <source>GnuPG ended abnormally.</source>
        <translation>GnuPG zakończył działanie nieprawidłowo.</translation>
    </message>
    <message>
        <location line="-53"/>
        <source>GnuPG ended with exit code %1.</source>
        <translation>GnuPG zakończył działanie z kodem %1.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Select public key file</source>
        <translation>Wybierz plik klucza publicznego</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Public keys (*.asc *.pub)</source>
        <translation>Klucze publiczne (*.asc *.pub)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Importing public key...</source>
        <translation>Importowanie klucza publicznego...</translation>
    </message>
    <message>
        <location line="+26"/>
        <location line="+7"/>
        <source>The GnuPG import process did not finish within the expected time.</source>
        <translation>Proces importu GnuPG nie zakończył się w oczekiwanym czasie.</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+5"/>
        <source>Failed to import the key.
</source>
        <translation>Nie udało się zaimportować klucza.
</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The public key was successfully imported.</source>
        <translation>Klucz publiczny został pomyślnie zaimportowany.</translation>
    </message>
</context>
<context>
    <name>ftpTreeModel</name>
    <message>
        <location filename="../acquisition/ftpTreeModel.cpp" line="+19"/>
        <source>Actual folder: Root directory</source>
        <translation>Bieżący folder: katalog główny</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>Error init FTP engine</source>
        <translation>Błąd inicjalizacji mechanizmu FTP</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Read files tree from FTP server: </source>
        <translation>Odczyt drzewa plików z serwera FTP: </translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Operation was canceled</source>
        <translation>Operacja została anulowana</translation>
    </message>
    <message>
        <location line="+59"/>
        <source>Error: %1
Buffer: %2</source>
        <translation>Błąd: %1
Bufor: %2</translation>
    </message>
</context>
<context>
    <name>moxbauditparser</name>
    <message>
        <location filename="../readers/moxbauditparser.cpp" line="+15"/>
        <source>Unable to open file</source>
        <translation>Nie można otworzyć pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File has invalid format!</source>
        <translation>Plik ma nieprawidłowy format!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parser work was canceled in: </source>
        <translation>Praca parsera została przerwana po: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parse table data in: </source>
        <translation>Dane tabeli przetworzono w: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 (%2 more lines like this not listed)</source>
        <translation>%1 (nie wymieniono kolejnych takich linii: %2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Linia %1 nie została odczytana: nie ma końca linii (plik kończy się w jej środku).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, it holds a NUL byte</source>
        <translation>Pominięto linię zawierającą bajt NUL</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Skipping line (not exactly 3 parts): </source>
        <translation>Pominięto linię (liczba części różna od 3): </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line skipped, too long</source>
        <translation>Pominięto zbyt długą linię</translation>
    </message>
</context>
<context>
    <name>moxbcsvparser</name>
    <message>
        <location filename="../readers/moxbcsvparser.cpp" line="+81"/>
        <source>The header holds a column %1, the name of the table&apos;s key column.</source>
        <translation>Nagłówek zawiera kolumnę %1, nazwaną jak kolumna klucza tabeli.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The header names the column %1 twice.</source>
        <translation>Nagłówek podaje kolumnę %1 dwukrotnie.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The column %1 repeats the column %2 of the header: column names that differ only in letter case are one column.</source>
        <translation>Kolumna %1 powtarza kolumnę %2 nagłówka: nazwy kolumn różniące się tylko wielkością liter oznaczają jedną kolumnę.</translation>
    </message>
    <message>
        <location line="+131"/>
        <source>Line %1 was skipped: %2.</source>
        <translation>Pominięto wiersz %1: %2.</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>The file needs %1 columns, more than the %2 a table can hold: its header names too many channels.</source>
        <translation>Plik wymaga %1 kolumn, więcej niż %2, które może mieć tabela: jego nagłówek wymienia zbyt wiele kanałów.</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Line %1 was not read: it has no line end (the file ends inside it).</source>
        <translation>Wiersz %1 nie został odczytany: nie ma końca wiersza (plik kończy się w jego środku).</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>it has %1 fields, the header %2</source>
        <translation>liczba jego pól wynosi %1, a nagłówka %2</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>its date and time &quot;%1 %2&quot; cannot be read</source>
        <translation>nie można odczytać jego daty i godziny &quot;%1 %2&quot;</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>%1 more skipped lines are not listed.</source>
        <translation>Nie wymieniono kolejnych pominiętych wierszy: %1.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Lines of the file that cannot be read, skipped: %1</source>
        <translation>Wiersze pliku, których nie można odczytać, pominięte: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Values of the file that cannot be read, stored as written: %1</source>
        <translation>Wartości pliku, których nie można odczytać, zapisane bez zmian: %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Reading stopped at a NUL byte in line %1; the rest of the file was not read.</source>
        <translation>Odczyt zatrzymał się na bajcie NUL w wierszu %1; reszty pliku nie odczytano.</translation>
    </message>
</context>
<context>
    <name>moxbdatabasecsvsetting</name>
    <message>
        <location filename="../readers/moxbdatabasecsvsetting.cpp" line="+17"/>
        <source>Unable to open file</source>
        <translation>Nie można otworzyć pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Parser work was canceled in: </source>
        <translation>Praca parsera została przerwana po: </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Invalid section title in file</source>
        <translation>Nieprawidłowy tytuł sekcji w pliku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Invalid line in file</source>
        <translation>Nieprawidłowa linia w pliku</translation>
    </message>
</context>
<context>
    <name>moxbeventcsv</name>
    <message>
        <location filename="../tables/moxbeventcsv.cpp" line="+9"/>
        <source>date</source>
        <translation>data</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>time</source>
        <translation>czas</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>event</source>
        <translation>zdarzenie</translation>
    </message>
</context>
<context>
    <name>moxbsettingtable</name>
    <message>
        <location filename="../tables/moxbsettingtable.cpp" line="+98"/>
        <source>Table data query time: </source>
        <translation>Czas zapytania o dane tabeli: </translation>
    </message>
</context>
</TS>
