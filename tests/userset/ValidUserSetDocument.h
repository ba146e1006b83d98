#pragma once

// A small valid user-set file: one group, program and level with one instrument, and a setup.
// Shared by the tests that read, store and repair user sets.
inline const char *const validDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<AnwenderSet ZuletztVerwendeteProgrammgruppe="G1" XMLDokumententypversion="1">
  <Geraet Name="Gen" Typ="Q3" Seriennummer="S1" Softwareversion="1.5.0" NaechsteSTK="2026-01-01"/>
  <Programmgruppe Name="G1" ZuletztVerwendetesProgramm="P1" Piktogrammidentifier="GYN">
    <Programm Name="P1" Neonatalueberwachung="EIN">
      <Ebene Name="E1">
        <Instrument Name="Ostrix® mine" Typ="Monopolar_Handgriff" Datensatznummer="101">
          <KADDO OPAbsaugrate="70" EinAus="EIN" Programm="2"/>
          <DUSSO OPAbsaugrate="5" EinAus="AUS"/>
          <Coag Aktivierungsquelle="SINGLE" SelektierterMode="COAG_B" Autostop="AUS" Datensatznummer="7" Flow="25">
            <Modes><Mode Name="COAG_B" Effekt="35" APP="EIN"/></Modes>
          </Coag>
          <Cut Aktivierungsquelle="AUS" SelektierterMode="CUT_G" Datensatznummer="8">
            <Modes><Mode Name="CUT_G" Effekt="40"/></Modes>
          </Cut>
        </Instrument>
      </Ebene>
    </Programm>
  </Programmgruppe>
  <Setup Einstiegsbildschirm="1" BevorzugteNeutralelektrode="2" SpeichernVonProgrammenZugelassen="AUS" MaximaleAktivierungsdauer="10" AutostartErlaubt="EIN" AutostartVerzoegerung="1" AutostartVerzoegerungSealA="2" ZweiPedalFussschalterTeilbar="EIN" Sprache="de">
    <Helligkeit Allgemein="1" Display="2" Buchse="3"/>
    <Lautstaerke System="1" Aktivierung="2" Taste="3" Gesamt="4"/>
    <APC AutomatischesSpuelen="EIN" Spueldauer="3" Gasversorgung="B" DruckBeiVollerFlasche="200"/>
    <KADDO Grundabsaugung="1" Nachlaufzeit="5"/>
  </Setup>
</AnwenderSet>
)";
