import type { TableShape } from '../../catalog';
import type { legal as english } from '../en/legal';

export const legal: TableShape<typeof english> = {
  notice: {
    title: 'Mielőtt elkezded',
    intro:
      'A Kelvoranth projektkezelő. A közösségi projekteket egy helyen tartja, letölti, lefordítja és elindítja őket, hogy ne kelljen kézzel csinálnod. Ennyit csinál, semmi többet.',
    points: {
      game: '<b>A játékot neked kell biztosítanod.</b> A Kelvoranth nem tartalmaz, nem tölt le, nem tárol és nem terjeszt semmilyen játékot, játékbuildet, futtatható játékfájlt, játékfájlt vagy más, szerzői jog által védett játéktartalmat. Kizárólag egy olyan játékpéldánnyal működik, amely a tiéd, és amelyet te magad adsz meg, a saját gépeden lévő mappából. Ilyen nélkül egyetlen olyan projektet sem tud futtatni, amelyhez az adott játék kell.',
      responsibility:
        '<b>Te felelsz azért, ami történik.</b> Az általa kezelt projektek mások által készített, harmadik féltől származó szoftverek. A Kelvoranth onnan tölti le a forráskódjukat, ahol a szerzőik közzéteszik, lefordítja, és a kérésedre futtatja a gépeden. Egyetlen projektet sem vizsgál át, tanúsít vagy garantál. Egyedül te döntöd el, mit adsz hozzá, telepítesz, fordítasz le és futtatsz, és kizárólag te felelsz ezért, valamint minden következményéért, beleértve a gépedet, az adataidat, a fiókjaidat és mások jogait érintőket is. Ehhez tartozik, hogy jogod legyen az általad megadott játékfájlok használatához, és hogy betartsd a rád vonatkozó törvényeket, licenceket és feltételeket.',
      code: '<b>Kód futtatása.</b> Egy projekt fordításakor lefutnak a fordítószkriptjei, és lefordul a kódja. Egy projekt futtatásakor a programja fut. Mindkettő olvashat és módosíthat olyan fájlokat, amelyekhez hozzáférsz, használhatja a hálózatot és a hardveredet. A Kelvoranth ezeket a figyelmeztetéseket az első repó- vagy ZIP-importálás előtt, frissítés előtt, és mielőtt egy MI-ügynök cselekedhetne, jeleníti meg. Egy figyelmeztetés elfogadása a te döntésed és a te felelősséged.',
      warranty:
        '<b>Nincs jótállás.</b> A Kelvoranth és az általa kezelt projektek „ahogy vannak” állapotban érhetők el, mindenféle kifejezett vagy hallgatólagos jótállás nélkül, beleértve a forgalomképességre és az adott célra való alkalmasságra vonatkozó jótállást is. A törvény által megengedett mértékben senki, aki készítette vagy megosztja őket, nem felel a használatukból eredő semmilyen kárért vagy veszteségért.',
      affiliation:
        '<b>Nincs kapcsolat.</b> A Kelvoranth és a Brannimore csapata semmilyen kapcsolatban nem áll a Hollowmere Games, a Fenwarde Interactive vagy bármely más játékkiadó vagy -fejlesztő céggel – beleértve annak a játéknak a kiadóját is, amelyre ezek a közösségi projektek épülnek –, és ezek egyike sem támogatja vagy hagyta jóvá őket. A játékcímek, nevek és védjegyek a tulajdonosaikéi. A projektnevek és -leírások a szerzőikéi.',
      licence:
        '<b>Licenc.</b> A Kelvoranth szabad szoftver a GNU General Public License 3-as vagy bármely későbbi verziója (GPL-3.0-or-later) alatt. Ennek a licencnek megfelelően használhatod, megoszthatod és módosíthatod; a forráskódja nyilvános. Minden általa kezelt projektnek saját licence van, amelyet a szerzői határoznak meg.',
      takedowns:
        '<b>Levételek.</b> Ha egy projektet levesznek, a Brannimore megjelöli, a Kelvoranth pedig alapértelmezés szerint elrejti. A játékos megjelenítheti, de ekkor a Brannimore oldala nyílik meg, és a launcherből nem telepíthető és nem frissíthető. A játékos által már telepített példány a gépén marad: a listán is megmarad, továbbra is játszható, a launcher pedig többé nem keres frissítést a repójában, és nem tölt le onnan. A Kelvoranth egyetlen projekt kódját sem tárolja, ezért a levételi kérelmeket annak a tárhelynek kell küldeni, ahol a kód található, a listával kapcsolatban pedig a Brannimore-nak.',
      data: '<b>Az adataid.</b> A beállítások, mentések és projektek a gépeden, a README-ben felsorolt mappákban tárolódnak. A Kelvoranth semmilyen személyes adatot nem küld sehová. A hibajelentés gombja a gépeden állítja össze a szöveget, és megnyit neked egy GitHub-hibajegyoldalt; te döntöd el, beküldöd-e, és előbb el is olvashatod. A neveket és a mappáidat eltávolítja a jelentésekből, mielőtt látnád őket.',
    },
    closing: 'A Kelvoranth használatával megerősíted, hogy elolvastad ezt a tájékoztatót, és elfogadod.',
    translationNote:
      'Ez a fordítás csak a kényelmet szolgálja. Ha eltér az angol nyelvű tájékoztatótól, az angol változat az irányadó.',
    agree: 'Megértettem és elfogadom',
    quit: 'Kilépés',
  },
  responsibility: {
    risks: 'Mi történhet?',
    accept: 'Megértettem, és vállalom a felelősséget azért, amit ez a gépemen tesz.',
    importRepo: {
      title: 'Mielőtt importálod ezt a projektet',
      body: 'Egy repó importálása letölti a kódját, és futtatja ezen a gépen. A fordítószkriptjei és az általa fordított programok olvashatnak és módosíthatnak olyan fájlokat, amelyekhez hozzáférsz, használhatják a hálózatot és a videókártyádat. A Kelvoranth ellenőrzi a repó játékfájljait és az ellenőrzött projektek listáját, de az ismeretlen kódot nem tudja biztonságossá tenni. Csak olyan repókat importálj, amelyekben megbízol, és ha tudod, olvasd el a kódot.',
      risks: {
        build: 'Lefuttatja a fordítószkripteket, és lefordítja a kódot.',
        download: 'További kódot és eszközöket tölthet le.',
        write: 'Írhat minden olyan mappába, amelybe a felhasználói fiókod írhat.',
        saves: 'A Kelvoranth által őrzött mentések külön vannak, és az importálás nem nyúl hozzájuk, a projekt saját kódja viszont hozzányúlhat.',
      },
    },
    agentAccess: {
      title: 'Segíthetnek MI-ügynökök a fordításban?',
      body: 'Ha ezt bekapcsolod, MI-ügynökök (például a Claude Code vagy az opencode) olvashatják a launcher naplóit és projektjeit, és – ha minden lépést jóváhagysz – patchet alkalmazhatnak egy projekt forráskódján, és lefuttathatják a fordítását. Egy ügynök hibázhat, és a patchje ezen a gépen fut.',
      risks: {
        read: 'Az ügynökök naplókat és mappaneveket olvasnak. A felhasználóneved eltávolítjuk abból, ami megjelenik.',
        scope: 'A patchek csak a projekt saját forrásmappáját érintik.',
        confirm: 'Minden módosításhoz a jóváhagyásod kell. Semmi sem kerül commitolásra vagy feltöltésre.',
        off: 'Ezt bármikor kikapcsolhatod.',
      },
    },
    devMode: {
      title: 'Bekapcsolod a Fejlesztői módot?',
      body: 'A Fejlesztői mód azoknak szól, akik projekteket fordítanak, tesztelnek és hibakeresnek. Megváltoztatja, hogyan készülnek és naplózódnak a buildek, és lehetővé teszi fejlesztőeszközök telepítését és MI-ügynökök csatlakoztatását. A játékhoz nincs rá szükség, és amit csinál, az elronthat egy buildet.',
      risks: {
        builds: 'A diagnosztikai és részletes naplózású buildek lassabbak, több lemezterületet foglalnak, és másként viselkedhetnek, mint amit a játékosok kapnak.',
        logs: 'A naplók sokkal hosszabbak lesznek. A neveket és a mappákat eltávolítjuk belőlük, de megosztás előtt olvasd el a naplót.',
        tools: 'Az innen telepített eszközök a teljes fiókodra települnek, a saját telepítőikkel.',
        agents: 'A csatlakoztatott ügynökök ezen a gépen dolgoznak. Tévedhetnek, és azért, amit módosítanak, te felelsz.',
      },
    },
    agentAutoApprove: {
      title: 'Minden lépés automatikus jóváhagyása?',
      body: 'Az ügynökfuttató többé nem kérdez meg, mielőtt az ügynök patchet alkalmaz, újrafordít, teszteket futtat vagy buildet indít. Minden lépés azonnal lefut, amint az ügynök kéri.',
      risks: {
        unasked: 'Az ügynök a megkérdezésed nélkül módosíthatja a projekt forráskódját, és futtathat fordításokat és teszteket.',
        wrong: 'Félreértheti a feladatot, és elronthat egy buildet.',
        logged: 'Minden lépés továbbra is rögzítésre kerül a logs/agent-actions.log fájlban és a futás átiratában.',
        off: 'Ezt bármikor kikapcsolhatod, a Leállítás pedig azonnal befejezi a futást.',
      },
    },
  },
};
