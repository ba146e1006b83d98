<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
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
</context>
<context>
    <name>ChronoPage</name>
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
        <source>Exportiere</source>
        <translation>Exporting</translation>
    </message>
    <message>
        <source>Export erfolgreich</source>
        <translation>Export was successful</translation>
    </message>
    <message>
        <source>Export ist fehlgeschlagen</source>
        <translation>Export failed</translation>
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
    <name>PlaceholderPage</name>
    <message>
        <source>Dieses Modul ist in dieser Ausgabe noch nicht enthalten.</source>
        <translation>This module is not part of this edition yet.</translation>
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
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Herunterladen</source>
        <translation>Download</translation>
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
