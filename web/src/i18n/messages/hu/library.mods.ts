import type { TableShape } from '../../catalog';
import type { libraryMods as english } from '../en/library.mods';

export const libraryMods: TableShape<typeof english> = {
  mods: {
    title: 'Modok',
    description: 'Modok a buildjeidhez, a közösségi katalógusból.',
    refresh: 'Új modok keresése',
    loading: 'Modok betöltése',
    offline: {
      title: 'Nem sikerült betölteni a modokat',
      body: 'Ellenőrizd a kapcsolatot, aztán próbáld újra.',
    },
    newer: {
      title: 'Ehhez a katalógushoz újabb Kelvoranth kell',
      body: 'Frissítsd a launchert a Beállításokban, hogy lásd a modjait.',
    },
    stale: 'A katalógus nem érhető el. A lista állapota: {date}.',
    contribute: 'Készítettél egy modot? Add hozzá a katalógushoz',
    empty: {
      title: 'Még nincsenek modok',
      body: 'Ha az alkotók modokat adnak a katalógushoz, itt jelennek meg.',
      worksWith: 'Modokat betöltő buildek',
    },
    kinds: {
      quastelDll: 'Quastel-DLL',
      hostDll: 'Gazdaprogram-DLL',
      plintharPlugin: 'Plinthar-bővítmény',
      osmerel: 'Osmerel-mod',
      calvora: 'Calvora-mod',
      looseFiles: 'Különálló fájlok',
      streamReplace: 'Streamfájl-csere',
      tool: 'Eszköz',
      framework: 'Keretrendszer',
      patch: 'Javítócsomag',
      menu: 'Menü',
      utility: 'Segédprogram',
      vehicle: 'Jármű',
      map: 'Térkép',
      graphics: 'Grafika',
      audio: 'Hang',
      weapon: 'Fegyver',
      character: 'Karakter',
    },
    card: {
      by: 'Készítette: {authors}',
      installed: 'A modmappádban van',
      needs: 'Szükséges hozzá: {mods}',
      worksWith: 'Ezekkel működik',
      noBuild: 'Még egyetlen build sem tölti be',
      grade: 'Besorolás: {grade}',
      gradeHint:
        'A közösségi modkatalógusból. Az A–D azt jelzi, mennyire ellenőrizhető (élő repó, közzétett hashek, licenc), nem azt, hogy biztonságos-e.',
      source: 'Forrásból fordítandó',
      open: 'Oldal megnyitása',
      yourBuild: 'Telepítve ezen a gépen',
    },
  },
};
