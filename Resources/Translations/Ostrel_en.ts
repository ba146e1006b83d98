<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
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
        <translation>Add new subprogram</translation>
    </message>
    <message>
        <source>Subprogrammname:</source>
        <translation>Subprogram name:</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Subprogramm</source>
        <translation>Subprogram</translation>
    </message>
</context>
<context>
    <name>AliasQuestionDialog</name>
    <message>
        <source>Instrumententyp</source>
        <translation>Instrument type</translation>
    </message>
    <message>
        <source>Wollen Sie den Instrumententyp nur in diesem Subprogramm (</source>
        <translation>Do you want to change the instrument type only in this subprogram (</translation>
    </message>
    <message>
        <source>) ändern?</source>
        <translation>)?</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Nein, in allen Subprogrammen</source>
        <translation>No, in all subprograms</translation>
    </message>
</context>
<context>
    <name>AllUserSetsListModel</name>
    <message>
        <source>STANDARD VORLAGEN</source>
        <translation>STANDARD TEMPLATES</translation>
    </message>
    <message>
        <source>EIGENE VORLAGEN</source>
        <translation>CUSTOM TEMPLATES</translation>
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
        <translation> unsecured QUILO 3 downloads</translation>
    </message>
    <message>
        <source> ungesicherter QUILO 3 Download</source>
        <comment>Menüeintrag KELVRO-Server Informationen</comment>
        <translation> unsecured QUILO 3 download</translation>
    </message>
    <message>
        <source>Kein ungesicherter QUILO 3 Download</source>
        <comment>Menüeintrag KELVRO-Server Informationen</comment>
        <translation>No unsecured QUILO 3 download</translation>
    </message>
    <message>
        <source>Verbunden mit dem Server</source>
        <comment>Menüeintrag KELVRO-Server Informationen</comment>
        <translation>Connected to the server</translation>
    </message>
    <message>
        <source>Nicht verbunden mit dem Server</source>
        <comment>Menüeintrag KELVRO-Server Informationen</comment>
        <translation>Not connected to the server</translation>
    </message>
    <message>
        <source>Letzte Synchronisation</source>
        <comment>Menüeintrag KELVRO-Server Informationen</comment>
        <translation>Last synchronization</translation>
    </message>
    <message>
        <source>Manuell synchronisieren</source>
        <comment>Menüeintrag KELVRO-Server Informationen</comment>
        <translation>Synchronize manually</translation>
    </message>
</context>
<context>
    <name>BubbleDialogOutbox</name>
    <message>
        <source>Eine Nachricht im Postausgang</source>
        <translation>One message in the outbox</translation>
    </message>
    <message>
        <source>%1 Nachrichten im Postausgang</source>
        <translation>%1 messages in the outbox</translation>
    </message>
    <message>
        <source>Senden</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Keine Serververbindung</source>
        <translation>No server connection</translation>
    </message>
</context>
<context>
    <name>BubbleDialogQuilo3Connection</name>
    <message>
        <source>Verbunden mit QUILO 3</source>
        <comment>Menüeintrag QUILO 3 Informationen</comment>
        <translation>Connected to QUILO 3</translation>
    </message>
    <message>
        <source>Nicht verbunden mit QUILO 3</source>
        <comment>Menüeintrag QUILO 3 Informationen</comment>
        <translation>Not connected to QUILO 3</translation>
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
        <translation>SW version: </translation>
    </message>
</context>
<context>
    <name>CancelEditDialog</name>
    <message>
        <source>Änderungen wirklich verwerfen?</source>
        <translation>Do you really want to cancel your changes?</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
</context>
<context>
    <name>ChooseTypeDialog</name>
    <message>
        <source>Instrumententyp</source>
        <translation>Instrument type</translation>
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
        <translation>Waiting for device data</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Gerät: </source>
        <translation>Unit: </translation>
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
        <translation>Chrono Flex received</translation>
    </message>
    <message>
        <source>Chrono Fix empfangen</source>
        <translation>Chrono Fix received</translation>
    </message>
</context>
<context>
    <name>ChronoFlexList</name>
    <message>
        <source>Filterauswahl</source>
        <translation>Filter selection</translation>
    </message>
    <message>
        <source>Keine</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Alle</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Umkehren</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>Nur die neuesten %1 Ereignisse werden angezeigt.</source>
        <translation>Only the newest %1 events are shown.</translation>
    </message>
</context>
<context>
    <name>ChronoPage</name>
    <message>
        <source>Die Ereignisdatei konnte nicht gelesen werden: zu wenig Speicher.</source>
        <translation>The event file could not be read: not enough memory.</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Canceled</translation>
    </message>
    <message>
        <source>Datentransfer wurde abgebrochen.</source>
        <translation>File transfer was canceled.</translation>
    </message>
    <message>
        <source>Lokal</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>Chrono-Dateien von verbundenem QUILO 3 herunterladen?</source>
        <translation>Download chrono files from connected QUILO 3?</translation>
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
        <translation>Import</translation>
    </message>
    <message>
        <source>Chrono-Daten Importieren</source>
        <translation>Import chrono files</translation>
    </message>
    <message>
        <source>Exportieren</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Chrono-Daten exportieren</source>
        <translation>Export chrono files</translation>
    </message>
    <message>
        <source>Lösche Datei</source>
        <translation>Delete file</translation>
    </message>
    <message>
        <source>Datum</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Beschreibung</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Einträge: </source>
        <translation>Records: </translation>
    </message>
    <message>
        <source>Statistik</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Es ist ein Fehler bei der Datenübertragung aufgetreten.</source>
        <translation>There was an error during file transfer.</translation>
    </message>
    <message>
        <source>Die Datei konnte nicht importiert werden.</source>
        <translation>The file could not be imported.</translation>
    </message>
</context>
<context>
    <name>ContactMailPage</name>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Gesendet</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>Die Nachricht wurde im Postausgang gespeichert.</source>
        <translation>The message was saved in the outbox.</translation>
    </message>
    <message>
        <source>Bitte die nötigen Felder ausfüllen</source>
        <translation>Please fill in the required fields</translation>
    </message>
    <message>
        <source>Senden</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>In Postausgang speichern</source>
        <translation>Save to outbox</translation>
    </message>
    <message>
        <source>E-Mail ist zu groß, bitte kontaktieren sie einen Servicemitarbeiter.</source>
        <translation>The e-mail is too large, please contact a service employee.</translation>
    </message>
    <message>
        <source>Erneut versuchen</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Erfolgreich</source>
        <translation>Successful</translation>
    </message>
    <message>
        <source>Gespeichert im Postausgang</source>
        <translation>Saved in the outbox</translation>
    </message>
    <message>
        <source>Gespeichert</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>Zurück</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Neue Meldung</source>
        <translation>New message</translation>
    </message>
    <message>
        <source>Service-Center:</source>
        <translation>Service centre:</translation>
    </message>
    <message>
        <source>%1 - %2</source>
        <translation>%1 - %2</translation>
    </message>
    <message>
        <source>Krankenhaus:</source>
        <translation>Hospital:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Telefonisch erreichbar unter:</source>
        <translation>Phone number:</translation>
    </message>
    <message>
        <source>Betreff:</source>
        <translation>Subject:</translation>
    </message>
    <message>
        <source>Problembeschreibung:</source>
        <translation>Description of the problem:</translation>
    </message>
    <message>
        <source>Anhang:</source>
        <translation>Attachment:</translation>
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
        <translation>User set</translation>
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
        <translation>Fields marked with * are required.</translation>
    </message>
    <message>
        <source>Keine Serververbindung</source>
        <translation>No server connection</translation>
    </message>
</context>
<context>
    <name>ContactPage</name>
    <message>
        <source>Abbruch</source>
        <translation>Canceled</translation>
    </message>
    <message>
        <source>Datentransfer wurde abgebrochen.</source>
        <translation>File transfer was canceled.</translation>
    </message>
    <message>
        <source>Service-Center</source>
        <translation>Service centre</translation>
    </message>
    <message>
        <source>Auswahl</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Wählen Sie links ein Service-Center aus.</source>
        <translation>Select a service centre on the left.</translation>
    </message>
    <message>
        <source>Tel:</source>
        <translation>Phone:</translation>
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
        <translation>E-mail:</translation>
    </message>
    <message>
        <source>Erreichbar:</source>
        <translation>Available:</translation>
    </message>
    <message>
        <source>Kontaktsprache:</source>
        <translation>Contact language:</translation>
    </message>
    <message>
        <source>Sortierung</source>
        <translation>Sorting</translation>
    </message>
    <message>
        <source>Postausgang</source>
        <translation>Outbox</translation>
    </message>
    <message>
        <source>NEUE MELDUNG</source>
        <translation>NEW MESSAGE</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Es ist ein Fehler bei der Datenübertragung aufgetreten.</source>
        <translation>There was an error during file transfer.</translation>
    </message>
</context>
<context>
    <name>ContactProgressDialog</name>
    <message>
        <source>Warten auf Gerätedaten</source>
        <translation>Waiting for device data</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Gerät: </source>
        <translation>Device: </translation>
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
        <translation>User set received</translation>
    </message>
    <message>
        <source>Chrono Flex empfangen</source>
        <translation>Chrono Flex received</translation>
    </message>
    <message>
        <source>Chrono Fix empfangen</source>
        <translation>Chrono Fix received</translation>
    </message>
</context>
<context>
    <name>ContactSortDialog</name>
    <message>
        <source>Land</source>
        <translation>Country</translation>
    </message>
    <message>
        <source>Stadt</source>
        <translation>City</translation>
    </message>
    <message>
        <source>Standard-Center</source>
        <translation>Default centre</translation>
    </message>
</context>
<context>
    <name>CopyPage</name>
    <message>
        <source>Anwenderset von verbundenem QUILO 3 herunterladen?</source>
        <translation>Download user set from connected QUILO 3?</translation>
    </message>
    <message>
        <source>Zielordner Auswählen</source>
        <translation>Select target folder</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Es ist ein Fehler bei der Datenübertragung aufgetreten.</source>
        <translation>There was an error during file transfer.</translation>
    </message>
    <message>
        <source>Gefunden: </source>
        <translation>Found: </translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Canceled</translation>
    </message>
    <message>
        <source>Datentransfer wurde abgebrochen.</source>
        <translation>File transfer was canceled.</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Lokal</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>QUILO 3</source>
        <translation>QUILO 3</translation>
    </message>
    <message>
        <source>Filter anwenden...</source>
        <translation>Applying filter...</translation>
    </message>
    <message>
        <source>Importieren</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Anwenderset Importieren</source>
        <translation>Import user set</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Mehrfachauswahl</source>
        <translation>Multiple selection</translation>
    </message>
    <message>
        <source>Wählen Sie links ein Anwenderset aus, das Sie ansehen oder herunterladen möchten.</source>
        <translation>Select a user set on the left that you would like to view or download.</translation>
    </message>
    <message>
        <source>Wählen Sie links ein Anwenderset aus, das Sie ansehen, bearbeiten oder auf ein QUILO 3 Gerät hochladen möchten.</source>
        <translation>Select a user set on the left that you would like to view, edit or upload to a QUILO 3 unit.</translation>
    </message>
    <message>
        <source>Markierte Vorlagen</source>
        <translation>Selected templates</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Exportieren</source>
        <translation>Export</translation>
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
        <translation>Instruments</translation>
    </message>
    <message>
        <source>Zubehör</source>
        <translation>Accessories</translation>
    </message>
    <message>
        <source>Bearbeiten</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>HERUNTERLADEN</source>
        <translation>DOWNLOAD</translation>
    </message>
    <message>
        <source>AUF QUILO 3 HOCHLADEN</source>
        <translation>Upload to QUILO 3</translation>
    </message>
    <message>
        <source>Das Anwenderset konnte nicht gespeichert werden. Ihre Änderungen sind erhalten geblieben.</source>
        <translation>The user set could not be saved. Your changes have been kept.</translation>
    </message>
</context>
<context>
    <name>CopyViewController</name>
    <message>
        <source>Autostart erlaubt</source>
        <translation>Allow Autostart</translation>
    </message>
    <message>
        <source>Zweipedal teilbar</source>
        <translation>Allow two pedal separation</translation>
    </message>
</context>
<context>
    <name>DialogSwitch</name>
    <message>
        <source>Nicht importiert</source>
        <translation>Not imported</translation>
    </message>
    <message>
        <source>Die Datei „%1“ wurde nicht importiert: Ein Anwenderset dieses Namens existiert bereits.</source>
        <translation>The file “%1” was not imported: a user set of this name already exists.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ wurde nicht importiert: Ihr Name ist als Dateiname nicht zulässig.</source>
        <translation>The file “%1” was not imported: its name is not allowed as a file name.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ wurde nicht importiert: Sie konnte nicht gespeichert werden.</source>
        <translation>The file “%1” was not imported: it could not be stored.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ wurde nicht importiert: Sie ist kein lesbares Anwenderset.</source>
        <translation>The file “%1” was not imported: it is not a readable user set.</translation>
    </message>
</context>
<context>
    <name>EditAddProgramDialog</name>
    <message>
        <source>Neues Programm hinzufügen</source>
        <translation>Add new program</translation>
    </message>
    <message>
        <source>Programmname:</source>
        <translation>Program name:</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Programm</source>
        <translation>Program</translation>
    </message>
</context>
<context>
    <name>EditAddProgramGroupDialog</name>
    <message>
        <source>Neue Programmgruppe hinzufügen</source>
        <translation>Add new program group</translation>
    </message>
</context>
<context>
    <name>EditChangeIconDialog</name>
    <message>
        <source>Symbol</source>
        <translation>Icon</translation>
    </message>
</context>
<context>
    <name>EditInstrumentDialog</name>
    <message>
        <source>Das Instrument bearbeiten: </source>
        <translation>Edit the instrument: </translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Typ: </source>
        <translation>Type: </translation>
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
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>EditProgramGroupNameDialog</name>
    <message>
        <source>Neue Programmgruppe hinzufügen</source>
        <translation>Add new program group</translation>
    </message>
    <message>
        <source>Programmgruppenname:</source>
        <translation>Program group name:</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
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
        <translation>PROGRAM GROUPS</translation>
    </message>
    <message>
        <source>Gelöscht</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>Neues Programm hinzufügen</source>
        <translation>Add new program</translation>
    </message>
    <message>
        <source>Neue Programmgruppe hinzufügen</source>
        <translation>Add new program group</translation>
    </message>
</context>
<context>
    <name>ErrorStatisticDialog</name>
    <message>
        <source>Fehlerstatistik</source>
        <translation>Error statistics</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Anzahl</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Fehlerbeschreibung</source>
        <translation>Error description</translation>
    </message>
</context>
<context>
    <name>ExportStatusDialog</name>
    <message>
        <source>Export erfolgreich</source>
        <translation>Export was successful</translation>
    </message>
    <message>
        <source>Export ist fehlgeschlagen</source>
        <translation>Export failed</translation>
    </message>
    <message>
        <source>Exportiere</source>
        <translation>Exporting</translation>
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
        <translation>Leave the app?</translation>
    </message>
    <message>
        <source>Sie werden auf die Kelvro Webseite weitergeleitet, hierfür benötigen Sie eine Internetverbindung.</source>
        <translation>You will be forwarded to the Kelvro website; this requires an internet connection.</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
</context>
<context>
    <name>FileDownloadDialog</name>
    <message>
        <source>Herunterladen</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Die Update-Datei wird gerade vom Kelvro Server heruntergeladen.</source>
        <translation>The update file is being downloaded from the Kelvro server.</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FileUploadDialog</name>
    <message>
        <source>Hochladen</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>Das Anwenderset</source>
        <translation>The user set</translation>
    </message>
    <message>
        <source>Das Update-Paket</source>
        <translation>The update package</translation>
    </message>
    <message>
        <source> wird gerade auf das QUILO 3 hochgeladen.</source>
        <translation> is being uploaded to the QUILO 3.</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>HtmlDialog</name>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Impressum</source>
        <translation>Imprint</translation>
    </message>
    <message>
        <source>Nutzungsbedingungen</source>
        <translation>Terms of use</translation>
    </message>
    <message>
        <source>Datenschutzerklärung</source>
        <translation>Privacy policy</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>InfoDialog</name>
    <message>
        <source>Nutzungsbedingungen</source>
        <translation>Terms of use</translation>
    </message>
    <message>
        <source>Datenschutzerklärung</source>
        <translation>Privacy policy</translation>
    </message>
    <message>
        <source>Impressum</source>
        <translation>Imprint</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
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
        <translation>Activation</translation>
    </message>
</context>
<context>
    <name>InstrumentRowDelegate</name>
    <message>
        <source>Typ</source>
        <translation>Type</translation>
    </message>
</context>
<context>
    <name>InstrumentSubInstrumentDelegate</name>
    <message>
        <source>%1 hinzufügen</source>
        <translation>Add %1</translation>
    </message>
    <message>
        <source>Es kann kein/e weitere/s %1 hinzugefügt werden</source>
        <translation>No further %1 can be added</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>Deutsch</source>
        <translation>German</translation>
    </message>
    <message>
        <source>Englisch</source>
        <translation>English</translation>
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
        <translation>for QUILO</translation>
    </message>
    <message>
        <source>3 und Subsysteme</source>
        <translation>3 and subsystems</translation>
    </message>
    <message>
        <source>Um alle Funktionen der App nutzen zu können, müssen Sie sich anmelden.</source>
        <translation>To use all functions of the app, please sign in.</translation>
    </message>
    <message>
        <source>Bei Fragen wenden Sie sich bitte an: </source>
        <translation>If you have questions, please contact: </translation>
    </message>
    <message>
        <source>Kontakt</source>
        <translation>Contact</translation>
    </message>
</context>
<context>
    <name>LoginErrorDialog</name>
    <message>
        <source>Kein Benutzername angegeben.</source>
        <translation>No user name entered.</translation>
    </message>
    <message>
        <source>Kein Passwort angegeben.</source>
        <translation>No password entered.</translation>
    </message>
    <message>
        <source>Keine Serververbindung. Benutzername oder Passwort sind inkorrekt oder lokal nicht bekannt.</source>
        <translation>No server connection. Username or password are incorrect or not known locally.</translation>
    </message>
    <message>
        <source>Keine Serververbindung. Ihr Benutzerkonto ist lokal nicht mehr gültig. Bitte melden Sie sich mit einer Serververbindung an.</source>
        <translation>No server connection. Your account is not locally valid anymore. Please log in with a server connection.</translation>
    </message>
    <message>
        <source>Benutzername oder Passwort inkorrekt.</source>
        <translation>Username or password are incorrect.</translation>
    </message>
    <message>
        <source>Keine Antwort vom Server.</source>
        <translation>Server is not responding.</translation>
    </message>
    <message>
        <source>Ihrem Benutzerkonto ist keine Rolle oder Gruppe zugewiesen.</source>
        <translation>There is no role or group assigned to your account.</translation>
    </message>
    <message>
        <source>Bei der Authentifizierung ist ein Fehler aufgetreten</source>
        <translation>An error has occurred during authentication.</translation>
    </message>
    <message>
        <source>Anmeldung fehlgeschlagen</source>
        <translation>Login failed</translation>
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
        <translation>Migration of your data</translation>
    </message>
    <message>
        <source>Sie haben sich auf diesem Gerät zum ersten Mal mit Ihren neuen Zugangsdaten angemeldet.</source>
        <translation>You have signed in on this device with your new credentials for the first time.</translation>
    </message>
    <message>
        <source>Es sind auf dem Gerät bereits Nutzerdaten vorhanden.</source>
        <translation>There are already user data on this device.</translation>
    </message>
    <message>
        <source>Wollen Sie die vorhandenen Daten in Ihren neuen Account migrieren?</source>
        <translation>Do you want to migrate the existing data to your new account?</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
</context>
<context>
    <name>MigrationProgressDialog</name>
    <message>
        <source>Nutzerdaten werden kopiert...</source>
        <translation>User data are being copied...</translation>
    </message>
</context>
<context>
    <name>MigrationSelectUserDialog</name>
    <message>
        <source>Wählen Sie einen Account:</source>
        <translation>Choose an account:</translation>
    </message>
    <message>
        <source>Migration von Nutzerdaten fehlgeschlagen.</source>
        <translation>Migration of user data failed.</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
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
        <translation>Copy</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Kontakt</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>Chronik</source>
        <translation>Chronicle</translation>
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
        <translation>Save</translation>
    </message>
    <message>
        <source>Anwenderset %1 existiert bereits. Möchten Sie es überschreiben?</source>
        <translation>User set %1 already exists. Shall it be replaced?</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
</context>
<context>
    <name>PlaceholderPage</name>
    <message>
        <source>Dieses Modul ist in dieser Ausgabe noch nicht enthalten.</source>
        <translation>This module is not part of this edition yet.</translation>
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
        <translation>Effect</translation>
    </message>
    <message>
        <source>Coag Mode</source>
        <translation>Coag Mode</translation>
    </message>
    <message>
        <source>Aktivierung</source>
        <translation>Activation</translation>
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
        <translation>Add instrument</translation>
    </message>
    <message>
        <source>Es kann kein weiteres Instrument hinzugefügt werden</source>
        <translation>No further instrument can be added</translation>
    </message>
</context>
<context>
    <name>ProgrammPage</name>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Programm ändern</source>
        <translation>Change program</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Neues Subprogramm hinzufügen</source>
        <translation>Add new subprogram</translation>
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
        <translation>Effect</translation>
    </message>
    <message>
        <source>miC</source>
        <translation>miC</translation>
    </message>
    <message>
        <source>Dauer</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Intervall</source>
        <translation>Interval</translation>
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
        <translation>CUT off</translation>
    </message>
    <message>
        <source>COAG aus</source>
        <translation>COAG off</translation>
    </message>
    <message>
        <source>ein</source>
        <translation>on</translation>
    </message>
    <message>
        <source>aus</source>
        <translation>off</translation>
    </message>
    <message>
        <source>Neues Programm</source>
        <translation>New program</translation>
    </message>
    <message>
        <source>Neues Subprogramm</source>
        <translation>New subprogram</translation>
    </message>
    <message>
        <source>Neues Instrument</source>
        <translation>New instrument</translation>
    </message>
</context>
<context>
    <name>Quilo3ConnectionDialog</name>
    <message>
        <source>Keine QUILO 3 Verbindung</source>
        <translation>No QUILO 3 connection</translation>
    </message>
    <message>
        <source>Bitte gehen Sie in Ihre Einstellungen und verbinden Sie sich mit dem gewünschten QUILO 3 Gerät per WLAN. Für weitere Informationen, siehe Hilfe.</source>
        <translation>Please go to your settings and connect to the desired QUILO 3 device via WLAN. For more information, see Help.</translation>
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
        <translation>Download from QUILO 3</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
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
        <translation>Upload to QUILO 3</translation>
    </message>
    <message>
        <source>Ausgewähltes Update auf verbundenes QUILO 3 hochladen?</source>
        <translation>Upload the selected update to the connected QUILO 3?</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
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
        <translation>Upload to QUILO 3</translation>
    </message>
    <message>
        <source>Ausgewähltes Anwenderset auf verbundenes QUILO 3 hochladen?</source>
        <translation>Upload selected user set to connected QUILO 3?</translation>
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
        <translation>Cancel</translation>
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
        <translation>Ostrel version %1 (optimised for QUILO 3 V %2)</translation>
    </message>
    <message>
        <source>Zielgerät QUILO 3 V %1</source>
        <translation>Target device QUILO 3 V %1</translation>
    </message>
    <message>
        <source>Das Anwenderset wurde mit einer Version erstellt, die für eine neuere Gerätesoftware optimiert ist. Bitte aktualisieren Sie zuerst das Gerät.</source>
        <translation>The user set was made with a version optimised for later device software. Please update the device first.</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Hochladen</source>
        <translation>Upload</translation>
    </message>
</context>
<context>
    <name>ReloginPromptDialog</name>
    <message>
        <source>Anmeldung erforderlich</source>
        <translation>Login required</translation>
    </message>
    <message>
        <source>Um Zugriff auf Serverdaten zu erhalten, ist eine Anmeldung erforderlich.</source>
        <translation>A login is required to access server data.</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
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
        <translation>Rename program</translation>
    </message>
    <message>
        <source>Neuer Name:</source>
        <translation>New name:</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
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
        <translation>Save</translation>
    </message>
    <message>
        <source>Möchten Sie die vorgenommenen Änderungen speichern?</source>
        <translation>Do you want to save the changes you made?</translation>
    </message>
    <message>
        <source>Nicht speichern</source>
        <translation>Don&apos;t save</translation>
    </message>
</context>
<context>
    <name>SaveUserSetDialog</name>
    <message>
        <source>Speichern</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Geändertes Anwenderset speichern unter:</source>
        <translation>Save modified user set under:</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SearchField</name>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ServerConnectionDialog</name>
    <message>
        <source>Keine Serververbindung</source>
        <translation>No server connection</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Verbindung zu QUILO 3 Gerät beenden</source>
        <translation>End the connection to the QUILO 3 device</translation>
    </message>
    <message>
        <source>Internetverbindung herstellen</source>
        <translation>Establish an internet connection</translation>
    </message>
    <message>
        <source>Ist der Flugzeugmodus ausgeschaltet?</source>
        <translation>Is airplane mode switched off?</translation>
    </message>
    <message>
        <source>Sind die mobilen Daten aktiviert?</source>
        <translation>Is mobile data enabled?</translation>
    </message>
    <message>
        <source>Möchten Sie WLAN für Datenzugriff verwenden?</source>
        <translation>Do you want to use WLAN for data access?</translation>
    </message>
    <message>
        <source>Prüfen Sie das Empfangssignal.</source>
        <translation>Check the reception signal.</translation>
    </message>
</context>
<context>
    <name>ServiceCenterList</name>
    <message>
        <source>Service-Center</source>
        <translation>Service centre</translation>
    </message>
</context>
<context>
    <name>StartModuleMenu</name>
    <message>
        <source>Kopieren</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Kontakt</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>Chronik</source>
        <translation>Chronicle</translation>
    </message>
</context>
<context>
    <name>SyncErrorDialog</name>
    <message>
        <source>Instrumentenkatalog</source>
        <translation>Instrument catalog</translation>
    </message>
    <message>
        <source>Service-Center Liste</source>
        <translation>Service center list</translation>
    </message>
    <message>
        <source>QUILO 3 Downloads</source>
        <translation>QUILO 3 downloads</translation>
    </message>
    <message>
        <source>Logdateien</source>
        <translation>Log files</translation>
    </message>
    <message>
        <source>Software-Updates</source>
        <translation>Software updates</translation>
    </message>
    <message>
        <source>Standard Anwendersets</source>
        <translation>Standard templates</translation>
    </message>
    <message>
        <source>QUILO 3 Downloads auf Server</source>
        <translation>QUILO 3 downloads on the server</translation>
    </message>
    <message>
        <source>Initialisierung</source>
        <translation>Initialization</translation>
    </message>
    <message>
        <source>Synchronisation abgebrochen</source>
        <translation>Synchronization cancelled</translation>
    </message>
    <message>
        <source>Synchronisation fehlgeschlagen</source>
        <translation>Synchronization failed</translation>
    </message>
    <message>
        <source>Der Synchronisationsvorgang wurde vor Abschluss abgebrochen. Es sind nicht alle aktuelle Dateien des Servers sichtbar.</source>
        <translation>The synchronization was cancelled before it was completed. Not all current files of the server are visible.</translation>
    </message>
    <message>
        <source>Zeitüberschreitung für Synchronisationsvorgang in der Kategorie </source>
        <translation>Timeout in the synchronization in category </translation>
    </message>
    <message>
        <source>Die letzte angeforderte Datei war:</source>
        <translation>The last requested file was:</translation>
    </message>
    <message>
        <source>Die Liste &quot;%1&quot; des Servers enthält mehr als %2 Einträge und wurde nicht verwendet.</source>
        <translation>The server&apos;s list &quot;%1&quot; holds more than %2 entries and was not used.</translation>
    </message>
    <message>
        <source>Nicht verwendete Liste:</source>
        <translation>List not used:</translation>
    </message>
    <message>
        <source>Keine</source>
        <translation>None</translation>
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
        <translation>Synchronizing</translation>
    </message>
    <message>
        <source>Instrumentenkatalog</source>
        <translation>Instrument catalog</translation>
    </message>
    <message>
        <source>Service-Center Liste</source>
        <translation>Service center list</translation>
    </message>
    <message>
        <source>QUILO 3 Downloads</source>
        <translation>QUILO 3 downloads</translation>
    </message>
    <message>
        <source>Logdateien</source>
        <translation>Log files</translation>
    </message>
    <message>
        <source>Software-Updates</source>
        <translation>Software updates</translation>
    </message>
    <message>
        <source>Standard Anwendersets</source>
        <translation>Standard templates</translation>
    </message>
    <message>
        <source>QUILO 3 Downloads auf Server</source>
        <translation>QUILO 3 downloads on the server</translation>
    </message>
    <message>
        <source>Herunterladen</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>Hochladen</source>
        <translation>Uploading</translation>
    </message>
    <message>
        <source>Verarbeiten</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>UpdateHistoryDialog</name>
    <message>
        <source>Update-Status</source>
        <translation>Update status</translation>
    </message>
    <message>
        <source>War das Update auf dem QUILO 3 Gerät erfolgreich?</source>
        <translation>Was the update on the QUILO 3 device successful?</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
</context>
<context>
    <name>UpdateHistoryPanel</name>
    <message>
        <source>Zurück</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Historie</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Datum</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Gerät</source>
        <translation>Device</translation>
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
        <translation>Successful</translation>
    </message>
    <message>
        <source>Abgebrochen</source>
        <translation>Canceled</translation>
    </message>
</context>
<context>
    <name>UpdatePage</name>
    <message>
        <source>Abbruch</source>
        <translation>Canceled</translation>
    </message>
    <message>
        <source>Datentransfer wurde abgebrochen.</source>
        <translation>File transfer was canceled.</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Es ist ein Fehler bei der Datenübertragung aufgetreten.</source>
        <translation>There was an error during file transfer.</translation>
    </message>
    <message>
        <source>QUILO 3</source>
        <translation>QUILO 3</translation>
    </message>
    <message>
        <source>Lokal</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Gewähltes Software-Update:</source>
        <translation>Selected software update:</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Mehrfachauswahl</source>
        <translation>Multiple selection</translation>
    </message>
    <message>
        <source>Markierte Vorlagen</source>
        <translation>Marked templates</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Historie</source>
        <translation>History</translation>
    </message>
    <message>
        <source>AUF QUILO 3 HOCHLADEN</source>
        <translation>UPLOAD TO QUILO 3</translation>
    </message>
    <message>
        <source>HERUNTERLADEN</source>
        <translation>DOWNLOAD</translation>
    </message>
</context>
<context>
    <name>UpdateQuilo3UploadDialog</name>
    <message>
        <source>Auf QUILO 3 Hochladen</source>
        <translation>Upload to QUILO 3</translation>
    </message>
    <message>
        <source>Die Software wurde vollständig hochgeladen.</source>
        <translation>The software was uploaded completely.</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>War das Update auf dem QUILO 3 Gerät erfolgreich?</source>
        <translation>Was the update on the QUILO 3 device successful?</translation>
    </message>
    <message>
        <source>Hinweis: Sie können dies auch später in der Historie korrigieren.</source>
        <translation>Note: you can also correct this later in the history.</translation>
    </message>
</context>
<context>
    <name>UserDialog</name>
    <message>
        <source>Startmodul</source>
        <translation>Start module</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Abmelden</source>
        <translation>Log out</translation>
    </message>
</context>
<context>
    <name>UserSet</name>
    <message>
        <source>Neue Programmgruppe</source>
        <translation>New program group</translation>
    </message>
</context>
<context>
    <name>ValuePicker</name>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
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
        <translation>English</translation>
    </message>
</context>
</TS>
