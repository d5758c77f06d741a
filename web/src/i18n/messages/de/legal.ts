import type { TableShape } from '../../catalog';
import type { legal as english } from '../en/legal';

export const legal: TableShape<typeof english> = {
  notice: {
    title: 'Bevor du beginnst',
    intro:
      'Kelvoranth ist ein Projektmanager. Es hält Community-Projekte an einem Ort zusammen und lädt sie herunter, baut und startet sie, damit du das nicht von Hand tun musst. Mehr tut es nicht.',
    points: {
      game: '<b>Das Spiel musst du selbst mitbringen.</b> Kelvoranth enthält, lädt, hostet oder verbreitet kein Spiel, keinen Spiel-Build, keine ausführbare Spieldatei, keine Spieldateien und keine anderen urheberrechtlich geschützten Spielinhalte. Es arbeitet nur mit einer Kopie eines Spiels, die dir gehört und die du selbst bereitstellst, aus einem Ordner auf deinem eigenen PC. Ohne sie kann es kein Projekt ausführen, das dieses Spiel braucht.',
      responsibility:
        '<b>Du bist für das verantwortlich, was geschieht.</b> Die Projekte, die es verwaltet, sind Software Dritter, die von anderen Menschen stammt. Kelvoranth holt ihren Quellcode von dort, wo ihre Autoren ihn veröffentlichen, baut ihn und führt ihn auf deinen Wunsch auf deinem PC aus. Es prüft, zertifiziert oder garantiert kein Projekt. Du allein entscheidest, was du hinzufügst, installierst, baust und ausführst, und du allein trägst die Verantwortung dafür und für alle Folgen, auch für deinen PC, deine Daten, deine Konten und die Rechte anderer. Dazu gehört, dass du das Recht hast, die von dir bereitgestellten Spieldateien zu nutzen, und dass du die Gesetze, Lizenzen und Bedingungen einhältst, die für dich gelten.',
      code: '<b>Ausführen von Code.</b> Beim Bauen eines Projekts laufen seine Build-Skripte, und sein Code wird kompiliert. Beim Ausführen eines Projekts läuft sein Programm. Beides kann Dateien lesen und ändern, auf die du zugreifen kannst, das Netzwerk und deine Hardware nutzen. Kelvoranth zeigt diese Warnungen vor dem ersten Import eines Repos oder einer ZIP-Datei, vor einem Update und bevor ein KI-Agent handeln darf. Eine Warnung anzunehmen ist deine Entscheidung und deine Verantwortung.',
      warranty:
        '<b>Keine Gewährleistung.</b> Kelvoranth und die Projekte, die es verwaltet, werden „wie besehen“ bereitgestellt, ohne ausdrückliche oder stillschweigende Gewährleistung jeglicher Art, einschließlich der Gewährleistung der Marktgängigkeit und der Eignung für einen bestimmten Zweck. Soweit das Gesetz es zulässt, haftet niemand, der sie erstellt oder weitergibt, für Schäden oder Verluste, die aus ihrer Nutzung entstehen.',
      affiliation:
        '<b>Keine Verbindung.</b> Kelvoranth und das Brannimore-Team stehen in keiner Verbindung zu Hollowmere Games, Fenwarde Interactive oder einem anderen Spielepublisher oder -entwickler, auch nicht zum Publisher des Spiels, für das diese Community-Projekte gemacht sind, und werden von keinem von ihnen unterstützt. Spieletitel, Namen und Marken gehören ihren Inhabern. Projektnamen und -beschreibungen gehören ihren Autoren.',
      licence:
        '<b>Lizenz.</b> Kelvoranth ist freie Software unter der GNU General Public License, Version 3 oder einer späteren Version (GPL-3.0-or-later). Du darfst es unter dieser Lizenz nutzen, weitergeben und ändern; sein Quellcode ist veröffentlicht. Jedes Projekt, das es verwaltet, hat seine eigene Lizenz, die seine Autoren festlegen.',
      takedowns:
        '<b>Entfernungen.</b> Wird ein Projekt entfernt, markiert Brannimore es, und Kelvoranth blendet es standardmäßig aus. Der Spieler kann es einblenden, dann öffnet es aber die Seite von Brannimore und lässt sich über den Launcher weder installieren noch aktualisieren. Eine Kopie, die der Spieler bereits installiert hat, bleibt auf seinem PC: Sie bleibt gelistet und lässt sich weiter spielen, und der Launcher sucht in ihrem Repo nicht mehr nach Updates und lädt nichts mehr von dort. Kelvoranth hostet den Code keines Projekts; Anträge auf Entfernung sind daher an den Host zu richten, bei dem der Code liegt, und für die Liste an Brannimore.',
      data: '<b>Deine Daten.</b> Einstellungen, Spielstände und Projekte werden auf deinem PC in den Ordnern gespeichert, die in der README aufgeführt sind. Kelvoranth sendet keine personenbezogenen Daten irgendwohin. Die Schaltfläche für Problemberichte erstellt den Text auf deinem PC und öffnet für dich eine GitHub-Issue-Seite; du entscheidest, ob du ihn absendest, und kannst ihn vorher lesen. Namen und deine Ordner werden aus Berichten entfernt, bevor du sie siehst.',
    },
    closing: 'Mit der Nutzung von Kelvoranth bestätigst du, dass du diesen Hinweis gelesen hast und ihm zustimmst.',
    translationNote:
      'Diese Übersetzung dient nur der Bequemlichkeit. Weicht sie vom englischen Hinweis ab, gilt der englische Hinweis.',
    agree: 'Ich verstehe und stimme zu',
    quit: 'Beenden',
  },
  responsibility: {
    risks: 'Was passieren kann',
    accept: 'Ich verstehe und übernehme die Verantwortung dafür, was das auf meinem PC bewirkt.',
    importRepo: {
      title: 'Bevor du dieses Projekt importierst',
      body: 'Beim Importieren eines Repos wird sein Code heruntergeladen und auf diesem PC ausgeführt. Seine Build-Skripte und die Programme, die es baut, können Dateien lesen und ändern, auf die du zugreifen kannst, das Netzwerk nutzen und deine Grafikkarte verwenden. Kelvoranth prüft die Spieldateien des Repos und die Liste verifizierter Projekte, kann unbekannten Code aber nicht sicher machen. Importiere nur Repos, denen du vertraust, und lies den Code, wenn du kannst.',
      risks: {
        build: 'Es führt Build-Skripte aus und kompiliert den Code.',
        download: 'Es kann weiteren Code und weitere Tools herunterladen.',
        write: 'Es kann in Ordner schreiben, in die dein Benutzerkonto schreiben darf.',
        saves: 'Die Spielstände, die Kelvoranth verwaltet, liegen getrennt, und ein Import rührt sie nicht an, der eigene Code des Projekts aber vielleicht schon.',
      },
    },
    agentAccess: {
      title: 'KI-Agenten bei Builds helfen lassen?',
      body: 'Wenn du das einschaltest, können KI-Agenten (zum Beispiel Claude Code oder opencode) die Protokolle und Projekte dieses Launchers lesen und, wenn du jeden Schritt bestätigst, einen Patch auf den Quellcode eines Projekts anwenden und dessen Build starten. Ein Agent kann Fehler machen, und sein Patch läuft auf diesem PC.',
      risks: {
        read: 'Agenten lesen Protokolle und Ordnernamen. Dein Benutzername wird aus dem Angezeigten entfernt.',
        scope: 'Patches ändern nur den eigenen Quellordner eines Projekts.',
        confirm: 'Jede Änderung braucht deine Bestätigung. Nichts wird committet oder gepusht.',
        off: 'Du kannst das jederzeit ausschalten.',
      },
    },
    devMode: {
      title: 'Entwicklermodus einschalten?',
      body: 'Der Entwicklermodus ist für Leute, die Projekte bauen, testen und debuggen. Er ändert, wie Builds erstellt und protokolliert werden, und erlaubt dir, Entwicklertools zu installieren und KI-Agenten zu verbinden. Zum Spielen wird er nicht gebraucht, und was er tut, kann einen Build kaputtmachen.',
      risks: {
        builds: 'Diagnose- und ausführliche Builds sind langsamer, brauchen mehr Speicherplatz und können sich anders verhalten als das, was Spieler bekommen.',
        logs: 'Protokolle werden viel länger. Namen und Ordner werden daraus entfernt, aber lies ein Protokoll, bevor du es teilst.',
        tools: 'Tools, die du hier installierst, werden von ihren eigenen Installern für dein ganzes Konto installiert.',
        agents: 'Agenten, die du verbindest, handeln auf diesem PC. Sie können sich irren, und was sie ändern, liegt in deiner Verantwortung.',
      },
    },
    agentAutoApprove: {
      title: 'Jeden Schritt automatisch genehmigen?',
      body: 'Der Agent-Runner fragt dich nicht mehr, bevor der Agent einen Patch anwendet, neu baut, Tests ausführt oder einen Build startet. Jeder Schritt läuft, sobald der Agent ihn anfordert.',
      risks: {
        unasked: 'Der Agent kann den Quellcode eines Projekts ändern und Builds und Tests ausführen, ohne dich zu fragen.',
        wrong: 'Er kann die Aufgabe falsch verstehen und einen Build kaputtmachen.',
        logged: 'Jeder Schritt wird weiterhin in logs/agent-actions.log und im Protokoll des Laufs festgehalten.',
        off: 'Du kannst das jederzeit ausschalten, und „Stoppen“ beendet einen Lauf sofort.',
      },
    },
  },
};
