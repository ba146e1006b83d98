<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="de_DE">
<context>
    <name>AddInstrumentDialog</name>
    <message>
        <source>Monopolar</source>
        <translation>Monopolar</translation>
    </message>
    <message>
        <source>Bipolar</source>
        <translation>Bipolar</translation>
    </message>
</context>
<context>
    <name>AddLevelDialog</name>
    <message>
        <source>Neues Subprogramm hinzufügen</source>
        <translation>Neues Subprogramm hinzufügen</translation>
    </message>
    <message>
        <source>Subprogrammname:</source>
        <translation>Subprogrammname:</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Subprogramm</source>
        <translation>Subprogramm</translation>
    </message>
</context>
<context>
    <name>AliasQuestionDialog</name>
    <message>
        <source>Instrumententyp</source>
        <translation>Instrumententyp</translation>
    </message>
    <message>
        <source>Wollen Sie den Instrumententyp nur in diesem Subprogramm (</source>
        <translation>Wollen Sie den Instrumententyp nur in diesem Subprogramm (</translation>
    </message>
    <message>
        <source>) ändern?</source>
        <translation>) ändern?</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>Nein, in allen Subprogrammen</source>
        <translation>Nein, in allen Subprogrammen</translation>
    </message>
</context>
<context>
    <name>AllUserSetsListModel</name>
    <message>
        <source>STANDARD VORLAGEN</source>
        <translation>STANDARD VORLAGEN</translation>
    </message>
    <message>
        <source>EIGENE VORLAGEN</source>
        <translation>EIGENE VORLAGEN</translation>
    </message>
    <message>
        <source>QUILO 3 DOWNLOADS</source>
        <translation>QUILO 3 DOWNLOADS</translation>
    </message>
</context>
<context>
    <name>BubbleDialogKelvroServerConnection</name>
    <message>
        <source> ungesicherte QUILO 3 Downloads</source>
        <comment>Menüeintrag KELVRO-Server Informationen</comment>
        <translation> ungesicherte QUILO 3 Downloads</translation>
    </message>
    <message>
        <source> ungesicherter QUILO 3 Download</source>
        <comment>Menüeintrag KELVRO-Server Informationen</comment>
        <translation> ungesicherter QUILO 3 Download</translation>
    </message>
    <message>
        <source>Kein ungesicherter QUILO 3 Download</source>
        <comment>Menüeintrag KELVRO-Server Informationen</comment>
        <translation>Kein ungesicherter QUILO 3 Download</translation>
    </message>
    <message>
        <source>Verbunden mit dem Server</source>
        <comment>Menüeintrag KELVRO-Server Informationen</comment>
        <translation>Verbunden mit dem Server</translation>
    </message>
    <message>
        <source>Nicht verbunden mit dem Server</source>
        <comment>Menüeintrag KELVRO-Server Informationen</comment>
        <translation>Nicht verbunden mit dem Server</translation>
    </message>
    <message>
        <source>Letzte Synchronisation</source>
        <comment>Menüeintrag KELVRO-Server Informationen</comment>
        <translation>Letzte Synchronisation</translation>
    </message>
    <message>
        <source>Manuell synchronisieren</source>
        <comment>Menüeintrag KELVRO-Server Informationen</comment>
        <translation>Manuell synchronisieren</translation>
    </message>
</context>
<context>
    <name>BubbleDialogOutbox</name>
    <message>
        <source>Eine Nachricht im Postausgang</source>
        <translation>Eine Nachricht im Postausgang</translation>
    </message>
    <message>
        <source>%1 Nachrichten im Postausgang</source>
        <translation>%1 Nachrichten im Postausgang</translation>
    </message>
    <message>
        <source>Senden</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Keine Serververbindung</source>
        <translation>Keine Serververbindung</translation>
    </message>
</context>
<context>
    <name>BubbleDialogQuilo3Connection</name>
    <message>
        <source>Verbunden mit QUILO 3</source>
        <comment>Menüeintrag QUILO 3 Informationen</comment>
        <translation>Verbunden mit QUILO 3</translation>
    </message>
    <message>
        <source>Nicht verbunden mit QUILO 3</source>
        <comment>Menüeintrag QUILO 3 Informationen</comment>
        <translation>Nicht verbunden mit QUILO 3</translation>
    </message>
    <message>
        <source>S/N: </source>
        <comment>Menüeintrag QUILO 3 Informationen</comment>
        <translation>S/N: </translation>
    </message>
    <message>
        <source>Identifier: </source>
        <comment>Menüeintrag QUILO 3 Informationen</comment>
        <translation>Identifier: </translation>
    </message>
    <message>
        <source>SW-Version: </source>
        <comment>Menüeintrag QUILO 3 Informationen</comment>
        <translation>SW-Version: </translation>
    </message>
</context>
<context>
    <name>CancelEditDialog</name>
    <message>
        <source>Änderungen wirklich verwerfen?</source>
        <translation>Änderungen wirklich verwerfen?</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Ja</translation>
    </message>
</context>
<context>
    <name>ChooseTypeDialog</name>
    <message>
        <source>Instrumententyp</source>
        <translation>Instrumententyp</translation>
    </message>
    <message>
        <source>monopolar</source>
        <translation>monopolar</translation>
    </message>
    <message>
        <source>bipolar</source>
        <translation>bipolar</translation>
    </message>
</context>
<context>
    <name>ChronoDownloadDialog</name>
    <message>
        <source>Warten auf Gerätedaten</source>
        <translation>Warten auf Gerätedaten</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Gerät: </source>
        <translation>Gerät: </translation>
    </message>
    <message>
        <source>S/N: </source>
        <translation>S/N: </translation>
    </message>
    <message>
        <source>ID: </source>
        <translation>ID: </translation>
    </message>
    <message>
        <source>Chrono Flex empfangen</source>
        <translation>Chrono Flex empfangen</translation>
    </message>
    <message>
        <source>Chrono Fix empfangen</source>
        <translation>Chrono Fix empfangen</translation>
    </message>
</context>
<context>
    <name>ChronoFlexList</name>
    <message>
        <source>Filterauswahl</source>
        <translation>Filterauswahl</translation>
    </message>
    <message>
        <source>Keine</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Alle</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Umkehren</source>
        <translation>Umkehren</translation>
    </message>
    <message>
        <source>Nur die neuesten %1 Ereignisse werden angezeigt.</source>
        <translation>Nur die neuesten %1 Ereignisse werden angezeigt.</translation>
    </message>
</context>
<context>
    <name>ChronoPage</name>
    <message>
        <source>Die Ereignisdatei konnte nicht gelesen werden: zu wenig Speicher.</source>
        <translation>Die Ereignisdatei konnte nicht gelesen werden: zu wenig Speicher.</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Abbruch</translation>
    </message>
    <message>
        <source>Datentransfer wurde abgebrochen.</source>
        <translation>Datentransfer wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Lokal</source>
        <translation>Lokal</translation>
    </message>
    <message>
        <source>Chrono-Dateien von verbundenem QUILO 3 herunterladen?</source>
        <translation>Chrono-Dateien von verbundenem QUILO 3 herunterladen?</translation>
    </message>
    <message>
        <source>Fix</source>
        <translation>Fix</translation>
    </message>
    <message>
        <source>Flex</source>
        <translation>Flex</translation>
    </message>
    <message>
        <source>Importieren</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Chrono-Daten Importieren</source>
        <translation>Chrono-Daten Importieren</translation>
    </message>
    <message>
        <source>Exportieren</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Chrono-Daten exportieren</source>
        <translation>Chrono-Daten exportieren</translation>
    </message>
    <message>
        <source>Lösche Datei</source>
        <translation>Lösche Datei</translation>
    </message>
    <message>
        <source>Datum</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Beschreibung</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Einträge: </source>
        <translation>Einträge: </translation>
    </message>
    <message>
        <source>Statistik</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Es ist ein Fehler bei der Datenübertragung aufgetreten.</source>
        <translation>Es ist ein Fehler bei der Datenübertragung aufgetreten.</translation>
    </message>
    <message>
        <source>Die Datei konnte nicht importiert werden.</source>
        <translation>Die Datei konnte nicht importiert werden.</translation>
    </message>
</context>
<context>
    <name>ContactMailPage</name>
    <message>
        <source>Fehler</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Gesendet</source>
        <translation>Gesendet</translation>
    </message>
    <message>
        <source>Die Nachricht wurde im Postausgang gespeichert.</source>
        <translation>Die Nachricht wurde im Postausgang gespeichert.</translation>
    </message>
    <message>
        <source>Bitte die nötigen Felder ausfüllen</source>
        <translation>Bitte die nötigen Felder ausfüllen</translation>
    </message>
    <message>
        <source>Senden</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>In Postausgang speichern</source>
        <translation>In Postausgang speichern</translation>
    </message>
    <message>
        <source>E-Mail ist zu groß, bitte kontaktieren sie einen Servicemitarbeiter.</source>
        <translation>E-Mail ist zu groß, bitte kontaktieren sie einen Servicemitarbeiter.</translation>
    </message>
    <message>
        <source>Erneut versuchen</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Erfolgreich</source>
        <translation>Erfolgreich</translation>
    </message>
    <message>
        <source>Gespeichert im Postausgang</source>
        <translation>Gespeichert im Postausgang</translation>
    </message>
    <message>
        <source>Gespeichert</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Zurück</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Neue Meldung</source>
        <translation>Neue Meldung</translation>
    </message>
    <message>
        <source>Service-Center:</source>
        <translation>Service-Center:</translation>
    </message>
    <message>
        <source>%1 - %2</source>
        <translation>%1 - %2</translation>
    </message>
    <message>
        <source>Krankenhaus:</source>
        <translation>Krankenhaus:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Telefonisch erreichbar unter:</source>
        <translation>Telefonisch erreichbar unter:</translation>
    </message>
    <message>
        <source>Betreff:</source>
        <translation>Betreff:</translation>
    </message>
    <message>
        <source>Problembeschreibung:</source>
        <translation>Problembeschreibung:</translation>
    </message>
    <message>
        <source>Anhang:</source>
        <translation>Anhang:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>S/N:</source>
        <translation>S/N:</translation>
    </message>
    <message>
        <source>ID:</source>
        <translation>ID:</translation>
    </message>
    <message>
        <source>Anwenderset</source>
        <translation>Anwenderset</translation>
    </message>
    <message>
        <source>Chrono Flex</source>
        <translation>Chrono Flex</translation>
    </message>
    <message>
        <source>Chrono Fix</source>
        <translation>Chrono Fix</translation>
    </message>
    <message>
        <source>Die mit * gekennzeichneten Felder sind Pflichtfelder.</source>
        <translation>Die mit * gekennzeichneten Felder sind Pflichtfelder.</translation>
    </message>
    <message>
        <source>Keine Serververbindung</source>
        <translation>Keine Serververbindung</translation>
    </message>
</context>
<context>
    <name>ContactPage</name>
    <message>
        <source>Abbruch</source>
        <translation>Abbruch</translation>
    </message>
    <message>
        <source>Datentransfer wurde abgebrochen.</source>
        <translation>Datentransfer wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Service-Center</source>
        <translation>Service-Center</translation>
    </message>
    <message>
        <source>Auswahl</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>Wählen Sie links ein Service-Center aus.</source>
        <translation>Wählen Sie links ein Service-Center aus.</translation>
    </message>
    <message>
        <source>Tel:</source>
        <translation>Tel:</translation>
    </message>
    <message>
        <source>Fax:</source>
        <translation>Fax:</translation>
    </message>
    <message>
        <source>Web:</source>
        <translation>Web:</translation>
    </message>
    <message>
        <source>E-Mail:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>Erreichbar:</source>
        <translation>Erreichbar:</translation>
    </message>
    <message>
        <source>Kontaktsprache:</source>
        <translation>Kontaktsprache:</translation>
    </message>
    <message>
        <source>Sortierung</source>
        <translation>Sortierung</translation>
    </message>
    <message>
        <source>Postausgang</source>
        <translation>Postausgang</translation>
    </message>
    <message>
        <source>NEUE MELDUNG</source>
        <translation>NEUE MELDUNG</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Es ist ein Fehler bei der Datenübertragung aufgetreten.</source>
        <translation>Es ist ein Fehler bei der Datenübertragung aufgetreten.</translation>
    </message>
</context>
<context>
    <name>ContactProgressDialog</name>
    <message>
        <source>Warten auf Gerätedaten</source>
        <translation>Warten auf Gerätedaten</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Gerät: </source>
        <translation>Gerät: </translation>
    </message>
    <message>
        <source>S/N: </source>
        <translation>S/N: </translation>
    </message>
    <message>
        <source>ID: </source>
        <translation>ID: </translation>
    </message>
    <message>
        <source>Anwenderset empfangen</source>
        <translation>Anwenderset empfangen</translation>
    </message>
    <message>
        <source>Chrono Flex empfangen</source>
        <translation>Chrono Flex empfangen</translation>
    </message>
    <message>
        <source>Chrono Fix empfangen</source>
        <translation>Chrono Fix empfangen</translation>
    </message>
</context>
<context>
    <name>ContactSortDialog</name>
    <message>
        <source>Land</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>Stadt</source>
        <translation>Stadt</translation>
    </message>
    <message>
        <source>Standard-Center</source>
        <translation>Standard-Center</translation>
    </message>
</context>
<context>
    <name>CopyPage</name>
    <message>
        <source>Anwenderset von verbundenem QUILO 3 herunterladen?</source>
        <translation>Anwenderset von verbundenem QUILO 3 herunterladen?</translation>
    </message>
    <message>
        <source>Zielordner Auswählen</source>
        <translation>Zielordner Auswählen</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Es ist ein Fehler bei der Datenübertragung aufgetreten.</source>
        <translation>Es ist ein Fehler bei der Datenübertragung aufgetreten.</translation>
    </message>
    <message>
        <source>Gefunden: </source>
        <translation>Gefunden: </translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Abbruch</translation>
    </message>
    <message>
        <source>Datentransfer wurde abgebrochen.</source>
        <translation>Datentransfer wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Lokal</source>
        <translation>Lokal</translation>
    </message>
    <message>
        <source>QUILO 3</source>
        <translation>QUILO 3</translation>
    </message>
    <message>
        <source>Filter anwenden...</source>
        <translation>Filter anwenden...</translation>
    </message>
    <message>
        <source>Importieren</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Anwenderset Importieren</source>
        <translation>Anwenderset Importieren</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Mehrfachauswahl</source>
        <translation>Mehrfachauswahl</translation>
    </message>
    <message>
        <source>Wählen Sie links ein Anwenderset aus, das Sie ansehen oder herunterladen möchten.</source>
        <translation>Wählen Sie links ein Anwenderset aus, das Sie ansehen oder herunterladen möchten.</translation>
    </message>
    <message>
        <source>Wählen Sie links ein Anwenderset aus, das Sie ansehen, bearbeiten oder auf ein QUILO 3 Gerät hochladen möchten.</source>
        <translation>Wählen Sie links ein Anwenderset aus, das Sie ansehen, bearbeiten oder auf ein QUILO 3 Gerät hochladen möchten.</translation>
    </message>
    <message>
        <source>Markierte Vorlagen</source>
        <translation>Markierte Vorlagen</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Exportieren</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>QUILO 3, S/N: %1 - SW: %2</source>
        <translation>QUILO 3, S/N: %1 - SW: %2</translation>
    </message>
    <message>
        <source>QUILO 3 SETUP</source>
        <translation>QUILO 3 SETUP</translation>
    </message>
    <message>
        <source>HARDWARE</source>
        <translation>HARDWARE</translation>
    </message>
    <message>
        <source>Instrumente</source>
        <translation>Instrumente</translation>
    </message>
    <message>
        <source>Zubehör</source>
        <translation>Zubehör</translation>
    </message>
    <message>
        <source>Bearbeiten</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>HERUNTERLADEN</source>
        <translation>HERUNTERLADEN</translation>
    </message>
    <message>
        <source>AUF QUILO 3 HOCHLADEN</source>
        <translation>AUF QUILO 3 HOCHLADEN</translation>
    </message>
    <message>
        <source>Das Anwenderset konnte nicht gespeichert werden. Ihre Änderungen sind erhalten geblieben.</source>
        <translation>Das Anwenderset konnte nicht gespeichert werden. Ihre Änderungen sind erhalten geblieben.</translation>
    </message>
</context>
<context>
    <name>CopyViewController</name>
    <message>
        <source>Autostart erlaubt</source>
        <translation>Autostart erlaubt</translation>
    </message>
    <message>
        <source>Zweipedal teilbar</source>
        <translation>Zweipedal teilbar</translation>
    </message>
</context>
<context>
    <name>DialogSwitch</name>
    <message>
        <source>Nicht importiert</source>
        <translation>Nicht importiert</translation>
    </message>
    <message>
        <source>Die Datei „%1“ wurde nicht importiert: Ein Anwenderset dieses Namens existiert bereits.</source>
        <translation>Die Datei „%1“ wurde nicht importiert: Ein Anwenderset dieses Namens existiert bereits.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ wurde nicht importiert: Ihr Name ist als Dateiname nicht zulässig.</source>
        <translation>Die Datei „%1“ wurde nicht importiert: Ihr Name ist als Dateiname nicht zulässig.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ wurde nicht importiert: Sie konnte nicht gespeichert werden.</source>
        <translation>Die Datei „%1“ wurde nicht importiert: Sie konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ wurde nicht importiert: Sie ist kein lesbares Anwenderset.</source>
        <translation>Die Datei „%1“ wurde nicht importiert: Sie ist kein lesbares Anwenderset.</translation>
    </message>
</context>
<context>
    <name>EditAddProgramDialog</name>
    <message>
        <source>Neues Programm hinzufügen</source>
        <translation>Neues Programm hinzufügen</translation>
    </message>
    <message>
        <source>Programmname:</source>
        <translation>Programmname:</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Programm</source>
        <translation>Programm</translation>
    </message>
</context>
<context>
    <name>EditAddProgramGroupDialog</name>
    <message>
        <source>Neue Programmgruppe hinzufügen</source>
        <translation>Neue Programmgruppe hinzufügen</translation>
    </message>
</context>
<context>
    <name>EditChangeIconDialog</name>
    <message>
        <source>Symbol</source>
        <translation>Symbol</translation>
    </message>
</context>
<context>
    <name>EditInstrumentDialog</name>
    <message>
        <source>Das Instrument bearbeiten: </source>
        <translation>Das Instrument bearbeiten: </translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Typ: </source>
        <translation>Typ: </translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
</context>
<context>
    <name>EditPage</name>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>EditProgramGroupNameDialog</name>
    <message>
        <source>Neue Programmgruppe hinzufügen</source>
        <translation>Neue Programmgruppe hinzufügen</translation>
    </message>
    <message>
        <source>Programmgruppenname:</source>
        <translation>Programmgruppenname:</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>EditProgramPackagePage</name>
    <message>
        <source>PROGRAMMGRUPPEN</source>
        <translation>PROGRAMMGRUPPEN</translation>
    </message>
    <message>
        <source>Gelöscht</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <source>Neues Programm hinzufügen</source>
        <translation>Neues Programm hinzufügen</translation>
    </message>
    <message>
        <source>Neue Programmgruppe hinzufügen</source>
        <translation>Neue Programmgruppe hinzufügen</translation>
    </message>
</context>
<context>
    <name>ErrorStatisticDialog</name>
    <message>
        <source>Fehlerstatistik</source>
        <translation>Fehlerstatistik</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Anzahl</source>
        <translation>Anzahl</translation>
    </message>
    <message>
        <source>Fehlerbeschreibung</source>
        <translation>Fehlerbeschreibung</translation>
    </message>
</context>
<context>
    <name>ExportStatusDialog</name>
    <message>
        <source>Export erfolgreich</source>
        <translation>Export erfolgreich</translation>
    </message>
    <message>
        <source>Export ist fehlgeschlagen</source>
        <translation>Export ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>Exportiere</source>
        <translation>Exportiere</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ExternalLinkDialog</name>
    <message>
        <source>App verlassen?</source>
        <translation>App verlassen?</translation>
    </message>
    <message>
        <source>Sie werden auf die Kelvro Webseite weitergeleitet, hierfür benötigen Sie eine Internetverbindung.</source>
        <translation>Sie werden auf die Kelvro Webseite weitergeleitet, hierfür benötigen Sie eine Internetverbindung.</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Ja</translation>
    </message>
</context>
<context>
    <name>FileDownloadDialog</name>
    <message>
        <source>Herunterladen</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Die Update-Datei wird gerade vom Kelvro Server heruntergeladen.</source>
        <translation>Die Update-Datei wird gerade vom Kelvro Server heruntergeladen.</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>FileUploadDialog</name>
    <message>
        <source>Hochladen</source>
        <translation>Hochladen</translation>
    </message>
    <message>
        <source>Das Anwenderset</source>
        <translation>Das Anwenderset</translation>
    </message>
    <message>
        <source>Das Update-Paket</source>
        <translation>Das Update-Paket</translation>
    </message>
    <message>
        <source> wird gerade auf das QUILO 3 hochgeladen.</source>
        <translation> wird gerade auf das QUILO 3 hochgeladen.</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>HtmlDialog</name>
    <message>
        <source>Hilfe</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Impressum</source>
        <translation>Impressum</translation>
    </message>
    <message>
        <source>Nutzungsbedingungen</source>
        <translation>Nutzungsbedingungen</translation>
    </message>
    <message>
        <source>Datenschutzerklärung</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>InfoDialog</name>
    <message>
        <source>Nutzungsbedingungen</source>
        <translation>Nutzungsbedingungen</translation>
    </message>
    <message>
        <source>Datenschutzerklärung</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>Impressum</source>
        <translation>Impressum</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Hilfe</translation>
    </message>
</context>
<context>
    <name>InformationDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>InstrumentActivationDialog</name>
    <message>
        <source>Aktivierung</source>
        <translation>Aktivierung</translation>
    </message>
</context>
<context>
    <name>InstrumentRowDelegate</name>
    <message>
        <source>Typ</source>
        <translation>Typ</translation>
    </message>
</context>
<context>
    <name>InstrumentSubInstrumentDelegate</name>
    <message>
        <source>%1 hinzufügen</source>
        <translation>%1 hinzufügen</translation>
    </message>
    <message>
        <source>Es kann kein/e weitere/s %1 hinzugefügt werden</source>
        <translation>Es kann kein/e weitere/s %1 hinzugefügt werden</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>Deutsch</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>Englisch</source>
        <translation>Englisch</translation>
    </message>
</context>
<context>
    <name>LogInPage</name>
    <message>
        <source>Ostrel</source>
        <translation>Ostrel</translation>
    </message>
    <message>
        <source>für QUILO</source>
        <translation>für QUILO</translation>
    </message>
    <message>
        <source>3 und Subsysteme</source>
        <translation>3 und Subsysteme</translation>
    </message>
    <message>
        <source>Um alle Funktionen der App nutzen zu können, müssen Sie sich anmelden.</source>
        <translation>Um alle Funktionen der App nutzen zu können, müssen Sie sich anmelden.</translation>
    </message>
    <message>
        <source>Bei Fragen wenden Sie sich bitte an: </source>
        <translation>Bei Fragen wenden Sie sich bitte an: </translation>
    </message>
    <message>
        <source>Kontakt</source>
        <translation>Kontakt</translation>
    </message>
</context>
<context>
    <name>LoginErrorDialog</name>
    <message>
        <source>Kein Benutzername angegeben.</source>
        <translation>Kein Benutzername angegeben.</translation>
    </message>
    <message>
        <source>Kein Passwort angegeben.</source>
        <translation>Kein Passwort angegeben.</translation>
    </message>
    <message>
        <source>Keine Serververbindung. Benutzername oder Passwort sind inkorrekt oder lokal nicht bekannt.</source>
        <translation>Keine Serververbindung. Benutzername oder Passwort sind inkorrekt oder lokal nicht bekannt.</translation>
    </message>
    <message>
        <source>Keine Serververbindung. Ihr Benutzerkonto ist lokal nicht mehr gültig. Bitte melden Sie sich mit einer Serververbindung an.</source>
        <translation>Keine Serververbindung. Ihr Benutzerkonto ist lokal nicht mehr gültig. Bitte melden Sie sich mit einer Serververbindung an.</translation>
    </message>
    <message>
        <source>Benutzername oder Passwort inkorrekt.</source>
        <translation>Benutzername oder Passwort inkorrekt.</translation>
    </message>
    <message>
        <source>Keine Antwort vom Server.</source>
        <translation>Keine Antwort vom Server.</translation>
    </message>
    <message>
        <source>Ihrem Benutzerkonto ist keine Rolle oder Gruppe zugewiesen.</source>
        <translation>Ihrem Benutzerkonto ist keine Rolle oder Gruppe zugewiesen.</translation>
    </message>
    <message>
        <source>Bei der Authentifizierung ist ein Fehler aufgetreten</source>
        <translation>Bei der Authentifizierung ist ein Fehler aufgetreten</translation>
    </message>
    <message>
        <source>Anmeldung fehlgeschlagen</source>
        <translation>Anmeldung fehlgeschlagen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>MigrationDialog</name>
    <message>
        <source>Migration Ihrer Daten</source>
        <translation>Migration Ihrer Daten</translation>
    </message>
    <message>
        <source>Sie haben sich auf diesem Gerät zum ersten Mal mit Ihren neuen Zugangsdaten angemeldet.</source>
        <translation>Sie haben sich auf diesem Gerät zum ersten Mal mit Ihren neuen Zugangsdaten angemeldet.</translation>
    </message>
    <message>
        <source>Es sind auf dem Gerät bereits Nutzerdaten vorhanden.</source>
        <translation>Es sind auf dem Gerät bereits Nutzerdaten vorhanden.</translation>
    </message>
    <message>
        <source>Wollen Sie die vorhandenen Daten in Ihren neuen Account migrieren?</source>
        <translation>Wollen Sie die vorhandenen Daten in Ihren neuen Account migrieren?</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Ja</translation>
    </message>
</context>
<context>
    <name>MigrationProgressDialog</name>
    <message>
        <source>Nutzerdaten werden kopiert...</source>
        <translation>Nutzerdaten werden kopiert...</translation>
    </message>
</context>
<context>
    <name>MigrationSelectUserDialog</name>
    <message>
        <source>Wählen Sie einen Account:</source>
        <translation>Wählen Sie einen Account:</translation>
    </message>
    <message>
        <source>Migration von Nutzerdaten fehlgeschlagen.</source>
        <translation>Migration von Nutzerdaten fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
</context>
<context>
    <name>ModuleDialog</name>
    <message>
        <source>Kopieren</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Kontakt</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <source>Chronik</source>
        <translation>Chronik</translation>
    </message>
</context>
<context>
    <name>NewLoginProcedureDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>OverwriteUserSetDialog</name>
    <message>
        <source>Speichern</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Anwenderset %1 existiert bereits. Möchten Sie es überschreiben?</source>
        <translation>Anwenderset %1 existiert bereits. Möchten Sie es überschreiben?</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Ja</translation>
    </message>
</context>
<context>
    <name>PlaceholderPage</name>
    <message>
        <source>Dieses Modul ist in dieser Ausgabe noch nicht enthalten.</source>
        <translation>Dieses Modul ist in dieser Ausgabe noch nicht enthalten.</translation>
    </message>
</context>
<context>
    <name>ProgramPage</name>
    <message>
        <source>Cut Mode</source>
        <translation>Cut Mode</translation>
    </message>
    <message>
        <source>Effekt</source>
        <translation>Effekt</translation>
    </message>
    <message>
        <source>Coag Mode</source>
        <translation>Coag Mode</translation>
    </message>
    <message>
        <source>Aktivierung</source>
        <translation>Aktivierung</translation>
    </message>
    <message>
        <source>KADDO</source>
        <translation>KADDO</translation>
    </message>
    <message>
        <source>KADDO 3</source>
        <translation>KADDO 3</translation>
    </message>
    <message>
        <source>DUSSO</source>
        <translation>DUSSO</translation>
    </message>
    <message>
        <source>Instrument</source>
        <translation>Instrument</translation>
    </message>
</context>
<context>
    <name>ProgramPageDelegate</name>
    <message>
        <source>Instrument hinzufügen</source>
        <translation>Instrument hinzufügen</translation>
    </message>
    <message>
        <source>Es kann kein weiteres Instrument hinzugefügt werden</source>
        <translation>Es kann kein weiteres Instrument hinzugefügt werden</translation>
    </message>
</context>
<context>
    <name>ProgrammPage</name>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Programm ändern</source>
        <translation>Programm ändern</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Neues Subprogramm hinzufügen</source>
        <translation>Neues Subprogramm hinzufügen</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Flow</source>
        <translation>Flow</translation>
    </message>
    <message>
        <source>Effekt</source>
        <translation>Effekt</translation>
    </message>
    <message>
        <source>miC</source>
        <translation>miC</translation>
    </message>
    <message>
        <source>Dauer</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Intervall</source>
        <translation>Intervall</translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation>Modulation</translation>
    </message>
    <message>
        <source>QuickStart</source>
        <translation>QuickStart</translation>
    </message>
    <message>
        <source>FAST</source>
        <translation>FAST</translation>
    </message>
    <message>
        <source>CUT aus</source>
        <translation>CUT aus</translation>
    </message>
    <message>
        <source>COAG aus</source>
        <translation>COAG aus</translation>
    </message>
    <message>
        <source>ein</source>
        <translation>ein</translation>
    </message>
    <message>
        <source>aus</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>Neues Programm</source>
        <translation>Neues Programm</translation>
    </message>
    <message>
        <source>Neues Subprogramm</source>
        <translation>Neues Subprogramm</translation>
    </message>
    <message>
        <source>Neues Instrument</source>
        <translation>Neues Instrument</translation>
    </message>
</context>
<context>
    <name>Quilo3ConnectionDialog</name>
    <message>
        <source>Keine QUILO 3 Verbindung</source>
        <translation>Keine QUILO 3 Verbindung</translation>
    </message>
    <message>
        <source>Bitte gehen Sie in Ihre Einstellungen und verbinden Sie sich mit dem gewünschten QUILO 3 Gerät per WLAN. Für weitere Informationen, siehe Hilfe.</source>
        <translation>Bitte gehen Sie in Ihre Einstellungen und verbinden Sie sich mit dem gewünschten QUILO 3 Gerät per WLAN. Für weitere Informationen, siehe Hilfe.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Quilo3DownloadDialog</name>
    <message>
        <source>Von QUILO 3 herunterladen</source>
        <translation>Von QUILO 3 herunterladen</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Quilo3UpdatePageDialog</name>
    <message>
        <source>Auf QUILO 3 hochladen</source>
        <translation>Auf QUILO 3 hochladen</translation>
    </message>
    <message>
        <source>Ausgewähltes Update auf verbundenes QUILO 3 hochladen?</source>
        <translation>Ausgewähltes Update auf verbundenes QUILO 3 hochladen?</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>S/N: </source>
        <translation>S/N: </translation>
    </message>
    <message>
        <source>ID: </source>
        <translation>ID: </translation>
    </message>
    <message>
        <source>Version: </source>
        <translation>Version: </translation>
    </message>
</context>
<context>
    <name>Quilo3UserSetUploadDialog</name>
    <message>
        <source>Auf QUILO 3 hochladen</source>
        <translation>Auf QUILO 3 hochladen</translation>
    </message>
    <message>
        <source>Ausgewähltes Anwenderset auf verbundenes QUILO 3 hochladen?</source>
        <translation>Ausgewähltes Anwenderset auf verbundenes QUILO 3 hochladen?</translation>
    </message>
    <message>
        <source>S/N: </source>
        <translation>S/N: </translation>
    </message>
    <message>
        <source>ID: </source>
        <translation>ID: </translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Quilo3VersionMismatchDialog</name>
    <message>
        <source>Ostrel Version %1 (optimiert für QUILO 3 V %2)</source>
        <translation>Ostrel Version %1 (optimiert für QUILO 3 V %2)</translation>
    </message>
    <message>
        <source>Zielgerät QUILO 3 V %1</source>
        <translation>Zielgerät QUILO 3 V %1</translation>
    </message>
    <message>
        <source>Das Anwenderset wurde mit einer Version erstellt, die für eine neuere Gerätesoftware optimiert ist. Bitte aktualisieren Sie zuerst das Gerät.</source>
        <translation>Das Anwenderset wurde mit einer Version erstellt, die für eine neuere Gerätesoftware optimiert ist. Bitte aktualisieren Sie zuerst das Gerät.</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Hochladen</source>
        <translation>Hochladen</translation>
    </message>
</context>
<context>
    <name>ReloginPromptDialog</name>
    <message>
        <source>Anmeldung erforderlich</source>
        <translation>Anmeldung erforderlich</translation>
    </message>
    <message>
        <source>Um Zugriff auf Serverdaten zu erhalten, ist eine Anmeldung erforderlich.</source>
        <translation>Um Zugriff auf Serverdaten zu erhalten, ist eine Anmeldung erforderlich.</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
</context>
<context>
    <name>RenameProgramDialog</name>
    <message>
        <source>Programm umbenennen</source>
        <translation>Programm umbenennen</translation>
    </message>
    <message>
        <source>Neuer Name:</source>
        <translation>Neuer Name:</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SaveCopyChangesDialog</name>
    <message>
        <source>Speichern</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Möchten Sie die vorgenommenen Änderungen speichern?</source>
        <translation>Möchten Sie die vorgenommenen Änderungen speichern?</translation>
    </message>
    <message>
        <source>Nicht speichern</source>
        <translation>Nicht speichern</translation>
    </message>
</context>
<context>
    <name>SaveUserSetDialog</name>
    <message>
        <source>Speichern</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Geändertes Anwenderset speichern unter:</source>
        <translation>Geändertes Anwenderset speichern unter:</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>SearchField</name>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>ServerConnectionDialog</name>
    <message>
        <source>Keine Serververbindung</source>
        <translation>Keine Serververbindung</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Verbindung zu QUILO 3 Gerät beenden</source>
        <translation>Verbindung zu QUILO 3 Gerät beenden</translation>
    </message>
    <message>
        <source>Internetverbindung herstellen</source>
        <translation>Internetverbindung herstellen</translation>
    </message>
    <message>
        <source>Ist der Flugzeugmodus ausgeschaltet?</source>
        <translation>Ist der Flugzeugmodus ausgeschaltet?</translation>
    </message>
    <message>
        <source>Sind die mobilen Daten aktiviert?</source>
        <translation>Sind die mobilen Daten aktiviert?</translation>
    </message>
    <message>
        <source>Möchten Sie WLAN für Datenzugriff verwenden?</source>
        <translation>Möchten Sie WLAN für Datenzugriff verwenden?</translation>
    </message>
    <message>
        <source>Prüfen Sie das Empfangssignal.</source>
        <translation>Prüfen Sie das Empfangssignal.</translation>
    </message>
</context>
<context>
    <name>ServiceCenterList</name>
    <message>
        <source>Service-Center</source>
        <translation>Service-Center</translation>
    </message>
</context>
<context>
    <name>StartModuleMenu</name>
    <message>
        <source>Kopieren</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Kontakt</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <source>Chronik</source>
        <translation>Chronik</translation>
    </message>
</context>
<context>
    <name>SyncErrorDialog</name>
    <message>
        <source>Instrumentenkatalog</source>
        <translation>Instrumentenkatalog</translation>
    </message>
    <message>
        <source>Service-Center Liste</source>
        <translation>Service-Center Liste</translation>
    </message>
    <message>
        <source>QUILO 3 Downloads</source>
        <translation>QUILO 3 Downloads</translation>
    </message>
    <message>
        <source>Logdateien</source>
        <translation>Logdateien</translation>
    </message>
    <message>
        <source>Software-Updates</source>
        <translation>Software-Updates</translation>
    </message>
    <message>
        <source>Standard Anwendersets</source>
        <translation>Standard Anwendersets</translation>
    </message>
    <message>
        <source>QUILO 3 Downloads auf Server</source>
        <translation>QUILO 3 Downloads auf Server</translation>
    </message>
    <message>
        <source>Initialisierung</source>
        <translation>Initialisierung</translation>
    </message>
    <message>
        <source>Synchronisation abgebrochen</source>
        <translation>Synchronisation abgebrochen</translation>
    </message>
    <message>
        <source>Synchronisation fehlgeschlagen</source>
        <translation>Synchronisation fehlgeschlagen</translation>
    </message>
    <message>
        <source>Der Synchronisationsvorgang wurde vor Abschluss abgebrochen. Es sind nicht alle aktuelle Dateien des Servers sichtbar.</source>
        <translation>Der Synchronisationsvorgang wurde vor Abschluss abgebrochen. Es sind nicht alle aktuelle Dateien des Servers sichtbar.</translation>
    </message>
    <message>
        <source>Zeitüberschreitung für Synchronisationsvorgang in der Kategorie </source>
        <translation>Zeitüberschreitung für Synchronisationsvorgang in der Kategorie </translation>
    </message>
    <message>
        <source>Die letzte angeforderte Datei war:</source>
        <translation>Die letzte angeforderte Datei war:</translation>
    </message>
    <message>
        <source>Die Liste &quot;%1&quot; des Servers enthält mehr als %2 Einträge und wurde nicht verwendet.</source>
        <translation>Die Liste &quot;%1&quot; des Servers enthält mehr als %2 Einträge und wurde nicht verwendet.</translation>
    </message>
    <message>
        <source>Nicht verwendete Liste:</source>
        <translation>Nicht verwendete Liste:</translation>
    </message>
    <message>
        <source>Keine</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SynchronizePage</name>
    <message>
        <source>Synchronisieren</source>
        <translation>Synchronisieren</translation>
    </message>
    <message>
        <source>Instrumentenkatalog</source>
        <translation>Instrumentenkatalog</translation>
    </message>
    <message>
        <source>Service-Center Liste</source>
        <translation>Service-Center Liste</translation>
    </message>
    <message>
        <source>QUILO 3 Downloads</source>
        <translation>QUILO 3 Downloads</translation>
    </message>
    <message>
        <source>Logdateien</source>
        <translation>Logdateien</translation>
    </message>
    <message>
        <source>Software-Updates</source>
        <translation>Software-Updates</translation>
    </message>
    <message>
        <source>Standard Anwendersets</source>
        <translation>Standard Anwendersets</translation>
    </message>
    <message>
        <source>QUILO 3 Downloads auf Server</source>
        <translation>QUILO 3 Downloads auf Server</translation>
    </message>
    <message>
        <source>Herunterladen</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Hochladen</source>
        <translation>Hochladen</translation>
    </message>
    <message>
        <source>Verarbeiten</source>
        <translation>Verarbeiten</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>UpdateHistoryDialog</name>
    <message>
        <source>Update-Status</source>
        <translation>Update-Status</translation>
    </message>
    <message>
        <source>War das Update auf dem QUILO 3 Gerät erfolgreich?</source>
        <translation>War das Update auf dem QUILO 3 Gerät erfolgreich?</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Ja</translation>
    </message>
</context>
<context>
    <name>UpdateHistoryPanel</name>
    <message>
        <source>Zurück</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Historie</source>
        <translation>Historie</translation>
    </message>
    <message>
        <source>Datum</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Gerät</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>Transfer</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Erfolgreich</source>
        <translation>Erfolgreich</translation>
    </message>
    <message>
        <source>Abgebrochen</source>
        <translation>Abgebrochen</translation>
    </message>
</context>
<context>
    <name>UpdatePage</name>
    <message>
        <source>Abbruch</source>
        <translation>Abbruch</translation>
    </message>
    <message>
        <source>Datentransfer wurde abgebrochen.</source>
        <translation>Datentransfer wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Es ist ein Fehler bei der Datenübertragung aufgetreten.</source>
        <translation>Es ist ein Fehler bei der Datenübertragung aufgetreten.</translation>
    </message>
    <message>
        <source>QUILO 3</source>
        <translation>QUILO 3</translation>
    </message>
    <message>
        <source>Lokal</source>
        <translation>Lokal</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Gewähltes Software-Update:</source>
        <translation>Gewähltes Software-Update:</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Mehrfachauswahl</source>
        <translation>Mehrfachauswahl</translation>
    </message>
    <message>
        <source>Markierte Vorlagen</source>
        <translation>Markierte Vorlagen</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Historie</source>
        <translation>Historie</translation>
    </message>
    <message>
        <source>AUF QUILO 3 HOCHLADEN</source>
        <translation>AUF QUILO 3 HOCHLADEN</translation>
    </message>
    <message>
        <source>HERUNTERLADEN</source>
        <translation>HERUNTERLADEN</translation>
    </message>
</context>
<context>
    <name>UpdateQuilo3UploadDialog</name>
    <message>
        <source>Auf QUILO 3 Hochladen</source>
        <translation>Auf QUILO 3 Hochladen</translation>
    </message>
    <message>
        <source>Die Software wurde vollständig hochgeladen.</source>
        <translation>Die Software wurde vollständig hochgeladen.</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>War das Update auf dem QUILO 3 Gerät erfolgreich?</source>
        <translation>War das Update auf dem QUILO 3 Gerät erfolgreich?</translation>
    </message>
    <message>
        <source>Hinweis: Sie können dies auch später in der Historie korrigieren.</source>
        <translation>Hinweis: Sie können dies auch später in der Historie korrigieren.</translation>
    </message>
</context>
<context>
    <name>UserDialog</name>
    <message>
        <source>Startmodul</source>
        <translation>Startmodul</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Abmelden</source>
        <translation>Abmelden</translation>
    </message>
</context>
<context>
    <name>UserSet</name>
    <message>
        <source>Neue Programmgruppe</source>
        <translation>Neue Programmgruppe</translation>
    </message>
</context>
<context>
    <name>ValuePicker</name>
    <message>
        <source>Abbrechen</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Ostrel</source>
        <translation>Ostrel</translation>
    </message>
    <message>
        <source>LanguageName</source>
        <comment>Visible name of language in selection dialog</comment>
        <translation>Deutsch</translation>
    </message>
</context>
</TS>
