#!/usr/bin/env python3
"""Writes the help and legal pages (German and English) into Resources/Html.

The texts live here so that both languages stay side by side; the pages are plain HTML
with the shared style sheet.
"""
import html
import os
import sys

PAGES = {
    ("Help/Windows", "Copy"): {
        "Deutsch": ("Hilfe: Kopieren", "Mit dem Modul Kopieren bereiten Sie die Anwendereinstellungen (User-Sets) des Generators vor.", [
            ("Überblick", ["Die Liste zeigt die User-Sets Ihrer lokalen Ordner, die Vorlagen vom Server und die vom Generator geladenen Sets.",
                           "Ein User-Set enthält Programmgruppen, Programme, Programmstufen und bis zu sechs Instrumente je Programm."]),
            ("Bearbeiten", ["Wählen Sie ein Set und öffnen Sie den Bearbeitungsmodus, um Gruppen, Programme und Instrumente zu ändern.",
                            "Alle Werte werden gegen den Instrumentenkatalog geprüft; Grenzen, die der Katalog vorgibt, können nicht überschritten werden.",
                            "Geänderte Sets speichern Sie unter einem eigenen Namen; beim Verlassen der Seite werden Sie an ungespeicherte Änderungen erinnert."]),
            ("Übertragen", ["Laden Sie ein Set vom Generator, importieren Sie es aus einer Datei oder exportieren Sie ausgewählte Sets in einen Ordner.",
                            "Beim Senden an den Generator wird dessen Softwareversion geprüft; bei einer älteren Version erscheint ein Hinweis."]),
        ]),
        "English": ("Help: Copy", "The Copy module prepares the generator's user settings (user sets).", [
            ("Overview", ["The list shows the user sets in your local folders, the templates from the server and the sets loaded from the generator.",
                          "A user set holds program groups, programs, program levels and up to six instruments per program."]),
            ("Editing", ["Select a set and open the edit mode to change groups, programs and instruments.",
                         "Every value is checked against the instrument catalogue; limits set by the catalogue cannot be exceeded.",
                         "Save a changed set under a name of your own; when you leave the page you are reminded of unsaved changes."]),
            ("Transfer", ["Load a set from the generator, import it from a file, or export selected sets into a folder.",
                          "Before a set is sent to the generator its software version is checked; an older version shows a notice first."]),
        ]),
    },
    ("Help/Windows", "Update"): {
        "Deutsch": ("Hilfe: Update", "Mit dem Modul Update bringen Sie die Gerätesoftware des Generators auf den neuesten Stand.", [
            ("Updates finden", ["Die Liste zeigt die Softwarestände, die bei der letzten Synchronisation vom Server geladen wurden.",
                                "Ein Update kann auch aus einer lokalen Beschreibungsdatei (.esb) geöffnet werden."]),
            ("Update senden", ["Lesen Sie die Versionshinweise und senden Sie das Update an den verbundenen Generator.",
                               "Während der Übertragung bleibt der Rechner wach; der Fortschritt wird angezeigt.",
                               "Jedes Update wird mit Seriennummer und Versionen im Update-Verlauf festgehalten."]),
        ]),
        "English": ("Help: Update", "The Update module brings the generator's device software up to date.", [
            ("Finding updates", ["The list shows the software releases fetched from the server at the last synchronisation.",
                                 "An update can also be opened from a local description file (.esb)."]),
            ("Sending an update", ["Read the release notes and send the update to the connected generator.",
                                   "The computer stays awake while the transfer runs; its progress is shown.",
                                   "Every update is recorded with serial number and versions in the update history."]),
        ]),
    },
    ("Help/Windows", "Contact"): {
        "Deutsch": ("Hilfe: Kontakt", "Über das Modul Kontakt wenden Sie sich an ein Servicecenter.", [
            ("Servicecenter wählen", ["Wählen Sie ein Servicecenter aus der Liste; Ihre Wahl wird für Ihr Benutzerkonto gespeichert."]),
            ("Nachricht senden", ["Schreiben Sie Ihre Nachricht; auf Wunsch werden die Daten des verbundenen Generators angehängt.",
                                  "Ist der Server nicht erreichbar, bleibt die Nachricht im Postausgang und wird später gesendet."]),
        ]),
        "English": ("Help: Contact", "The Contact module lets you reach a service centre.", [
            ("Choosing a service centre", ["Choose a service centre from the list; your choice is kept for your account."]),
            ("Sending a message", ["Write your message; if you wish, the data of the connected generator are attached.",
                                   "When the server cannot be reached, the message stays in the outbox and is sent later."]),
        ]),
    },
    ("Help/Windows", "Chrono"): {
        "Deutsch": ("Hilfe: Chronik", "Das Modul Chronik zeigt, was der Generator aufgezeichnet hat.", [
            ("Chronik laden", ["Laden Sie die Ereignisdateien und die Summendatei vom Generator oder öffnen Sie eine lokale Datei (.fix, .flex oder .zip)."]),
            ("Auswerten", ["Filtern Sie die Ereignisse nach Art, Zeitraum und Text; eine Fehlerstatistik fasst die Fehler zusammen.",
                           "Exportieren Sie die geladenen Dateien als Zip-Archiv in einen Ordner Ihrer Wahl."]),
        ]),
        "English": ("Help: Chronicle", "The Chrono module shows what the generator has recorded.", [
            ("Loading the chronicle", ["Load the event files and the totals file from the generator, or open a local file (.fix, .flex or .zip)."]),
            ("Reading it", ["Filter the events by kind, period and text; an error statistic sums up the errors.",
                            "Export the loaded files as a zip archive into a folder of your choice."]),
        ]),
    },
    ("Legal", "GTC"): {
        "Deutsch": ("Nutzungsbedingungen", "Diese Bedingungen gelten für die Nutzung der Anwendung Ostrel.", [
            ("Zweck", ["Ostrel dient dem Vorbereiten von Generatoreinstellungen, dem Austausch von Dateien mit Generator und Server und dem Lesen der Gerätechronik.",
                       "Die Anwendung ersetzt weder die Gebrauchsanweisung des Generators noch die Prüfung der Einstellungen durch geschultes Personal."]),
            ("Konto", ["Sie melden sich mit Ihrem persönlichen Konto an. Ihre Rolle bestimmt, welche Module und Funktionen Sie nutzen dürfen.",
                       "Geben Sie Ihre Zugangsdaten nicht weiter."]),
            ("Haftung", ["Diese Ausgabe ist eine Demonstrationsfassung ohne Zusicherung bestimmter Eigenschaften."]),
        ]),
        "English": ("Terms of use", "These terms apply to the use of the Ostrel application.", [
            ("Purpose", ["Ostrel prepares generator settings, exchanges files with the generator and the server, and reads the device chronicle.",
                         "The application replaces neither the generator's instructions for use nor the review of settings by trained staff."]),
            ("Account", ["You log in with your personal account. Your role decides which modules and functions you may use.",
                         "Do not share your credentials."]),
            ("Liability", ["This edition is a demonstration build without any warranty of particular properties."]),
        ]),
    },
    ("Legal", "Imprint"): {
        "Deutsch": ("Impressum", "Angaben zur Anwendung Ostrel.", [
            ("Herausgeber", ["Ostrel-Projekt, Demonstrationsfassung.",
                             "Die Kontaktangaben des Betreibers werden mit der jeweiligen Auslieferung festgelegt."]),
            ("Version", ["Ostrel 1.5.0 vom 5. Juni 2025."]),
        ]),
        "English": ("Imprint", "Details of the Ostrel application.", [
            ("Publisher", ["The Ostrel project, demonstration build.",
                           "The operator's contact details are set with each deployment."]),
            ("Version", ["Ostrel 1.5.0 of 5 June 2025."]),
        ]),
    },
    ("Legal", "PrivacyPolicy"): {
        "Deutsch": ("Datenschutzerklärung", "So geht Ostrel mit Daten um.", [
            ("Lokale Daten", ["Einstellungen, Anmeldedaten und Protokolle liegen verschlüsselt bzw. nur für Ihr Benutzerkonto lesbar unter Dokumente/Ostrel.",
                              "Für jede Anmeldung wird ein Aktivitätsprotokoll (Anmeldung, Verbindungen, Übertragungen) in Ihrem Benutzerordner geführt und bei der Synchronisation an den Server übertragen."]),
            ("Nutzungsstatistik", ["Ostrel meldet aufgerufene Seiten und einige Aktionen an einen Statistikdienst, der in der Konfiguration eingetragen ist. Gesendet werden eine zufällige Kennung, Bildschirmauflösung, Sprache und Betriebssystem, keine Namen und keine Gerätedaten.",
                                   "Nicht zugestellte Meldungen werden lokal in UnsentAnalytics.xml aufbewahrt und später erneut gesendet."]),
            ("Server", ["Bei der Anmeldung und Synchronisation werden Ihr Benutzername, Ihre Rolle und die ausgetauschten Dateien mit dem Server des Betreibers übertragen."]),
        ]),
        "English": ("Privacy policy", "How Ostrel handles data.", [
            ("Local data", ["Settings, credentials and logs are kept enciphered or readable only by your user account below Documents/Ostrel.",
                            "For each login an activity log (login, connections, transfers) is kept in your user folder and uploaded to the server during synchronisation."]),
            ("Usage statistics", ["Ostrel reports the pages visited and a few actions to a statistics service named in the configuration. It sends a random identifier, the screen resolution, language and operating system, no names and no device data.",
                                  "Reports that could not be delivered are kept locally in UnsentAnalytics.xml and sent again later."]),
            ("Server", ["At login and synchronisation your user name, your role and the files exchanged are sent to the operator's server."]),
        ]),
    },
}


def page(language, title, lead, sections, depth):
    lang = "de" if language == "Deutsch" else "en"
    css = "../" * depth + "style.css"
    parts = [f'<!DOCTYPE html>\n<html lang="{lang}">\n<head>\n<meta charset="utf-8">\n'
             f'<title>{html.escape(title)}</title>\n<link rel="stylesheet" href="{css}">\n'
             f'</head>\n<body>\n<h1>{html.escape(title)}</h1>\n'
             f'<p class="lead">{html.escape(lead)}</p>\n']
    for heading, items in sections:
        parts.append(f"<h2>{html.escape(heading)}</h2>\n<ul>\n")
        parts.extend(f"<li>{html.escape(item)}</li>\n" for item in items)
        parts.append("</ul>\n")
    parts.append("</body>\n</html>\n")
    return "".join(parts)


def main(target):
    for (folder, name), languages in PAGES.items():
        for language, (title, lead, sections) in languages.items():
            directory = os.path.join(target, folder, language)
            os.makedirs(directory, exist_ok=True)
            depth = folder.count("/") + 2
            with open(os.path.join(directory, name + ".html"), "w", encoding="utf-8") as f:
                f.write(page(language, title, lead, sections, depth))


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "Resources/Html"))
