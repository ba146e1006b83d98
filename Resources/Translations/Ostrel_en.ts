<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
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
