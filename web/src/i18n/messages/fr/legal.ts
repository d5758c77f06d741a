import type { TableShape } from '../../catalog';
import type { legal as english } from '../en/legal';

export const legal: TableShape<typeof english> = {
  notice: {
    title: 'Avant de commencer',
    intro:
      "Kelvoranth est un gestionnaire de projets. Il réunit les projets de la communauté en un seul endroit, les télécharge, les compile et les lance, pour que vous n'ayez pas à le faire à la main. C'est tout ce qu'il fait.",
    points: {
      game: "<b>Vous devez fournir le jeu.</b> Kelvoranth n'inclut, ne télécharge, n'héberge ni ne distribue aucun jeu, build de jeu, exécutable de jeu, fichier de jeu ni autre contenu de jeu protégé par le droit d'auteur. Il fonctionne uniquement avec une copie d'un jeu que vous possédez et fournissez vous-même, depuis un dossier de votre propre PC. Sans elle, il ne peut exécuter aucun projet qui a besoin de ce jeu.",
      responsibility:
        "<b>Vous êtes responsable de ce qui se passe.</b> Les projets qu'il gère sont des logiciels tiers créés par d'autres personnes. Kelvoranth récupère leur code source là où leurs auteurs le publient, le compile et l'exécute sur votre PC à votre demande. Il n'examine, ne certifie ni ne garantit aucun projet. Vous seul décidez de ce que vous ajoutez, installez, compilez et exécutez, et vous êtes seul responsable de ces actions et de toutes leurs conséquences, y compris pour votre PC, vos données, vos comptes et les droits d'autrui. Cela comprend le fait d'avoir le droit d'utiliser les fichiers du jeu que vous fournissez, et de respecter les lois, licences et conditions qui s'appliquent à vous.",
      code: "<b>Exécution de code.</b> Compiler un projet exécute ses scripts de build et compile son code. Lancer un projet exécute son programme. L'un comme l'autre peut lire et modifier les fichiers auxquels vous avez accès, utiliser le réseau et votre matériel. Kelvoranth affiche ces avertissements avant le premier import d'un dépôt ou d'un ZIP, avant une mise à jour et avant qu'un agent IA puisse agir. Accepter un avertissement relève de votre décision et de votre responsabilité.",
      warranty:
        "<b>Aucune garantie.</b> Kelvoranth et les projets qu'il gère sont fournis « en l'état », sans garantie d'aucune sorte, expresse ou implicite, y compris les garanties de qualité marchande et d'adéquation à un usage particulier. Dans la mesure permise par la loi, aucune des personnes qui les ont créés ou qui les partagent n'est responsable des dommages ou pertes résultant de leur utilisation.",
      affiliation:
        "<b>Aucune affiliation.</b> Kelvoranth et l'équipe Brannimore ne sont pas affiliés à Hollowmere Games, à Fenwarde Interactive ni à aucun autre éditeur ou développeur de jeux, y compris l'éditeur du jeu auquel ces projets communautaires sont destinés, et ne sont ni soutenus par eux ni liés à eux. Les titres, noms et marques des jeux appartiennent à leurs propriétaires. Les noms et descriptions des projets appartiennent à leurs auteurs.",
      licence:
        "<b>Licence.</b> Kelvoranth est un logiciel libre sous la GNU General Public License, version 3 ou toute version ultérieure (GPL-3.0-or-later). Vous pouvez l'utiliser, le partager et le modifier selon cette licence ; son code source est publié. Chaque projet qu'il gère a sa propre licence, fixée par ses auteurs.",
      takedowns:
        "<b>Retraits.</b> Lorsqu'un projet est retiré, Brannimore le signale, et Kelvoranth le masque par défaut. Le joueur peut l'afficher, mais il ouvre alors la page de Brannimore et ne peut être ni installé ni mis à jour depuis le lanceur. Une copie que le joueur a déjà installée reste sur son PC : elle reste listée et peut toujours être jouée, et le lanceur ne vérifie plus les mises à jour de son dépôt et ne télécharge plus rien depuis celui-ci. Kelvoranth n'héberge le code d'aucun projet ; les demandes de retrait doivent donc être adressées à l'hébergeur du code, et à Brannimore pour la liste.",
      data: "<b>Vos données.</b> Les paramètres, les sauvegardes et les projets sont stockés sur votre PC, dans les dossiers indiqués dans le README. Kelvoranth n'envoie aucune donnée personnelle nulle part. Son bouton de rapport de problème rédige le texte sur votre PC et ouvre pour vous une page d'issue GitHub ; vous choisissez de l'envoyer ou non, et vous pouvez le lire avant. Les noms et vos dossiers sont retirés des rapports avant que vous ne les voyiez.",
    },
    closing: "En utilisant Kelvoranth, vous confirmez avoir lu cet avis et l'accepter.",
    translationNote:
      "Cette traduction n'est fournie qu'à titre indicatif. En cas de divergence avec l'avis en anglais, c'est l'avis en anglais qui fait foi.",
    agree: "Je comprends et j'accepte",
    quit: 'Quitter',
  },
  responsibility: {
    risks: 'Ce qui peut arriver',
    accept: "Je comprends, et j'assume la responsabilité de ce que cela fait sur mon PC.",
    importRepo: {
      title: "Avant d'importer ce projet",
      body: "Importer un dépôt télécharge son code et l'exécute sur ce PC. Ses scripts de build et les programmes qu'il produit peuvent lire et modifier les fichiers auxquels vous avez accès, utiliser le réseau et votre carte graphique. Kelvoranth vérifie les fichiers de jeu du dépôt et la liste des projets vérifiés, mais ne peut pas rendre sûr un code inconnu. N'importez que des dépôts de confiance, et lisez le code si vous le pouvez.",
      risks: {
        build: 'Il exécute des scripts de build et compile le code.',
        download: "Il peut télécharger d'autres codes et outils.",
        write: 'Il peut écrire dans les dossiers où votre compte utilisateur peut écrire.',
        saves: "Les sauvegardes que garde Kelvoranth sont séparées et un import n'y touche pas, mais le code du projet lui-même pourrait le faire.",
      },
    },
    agentAccess: {
      title: 'Laisser des agents IA aider aux builds ?',
      body: "En activant cette option, des agents IA (par exemple Claude Code ou opencode) peuvent lire les journaux et les projets de ce lanceur et, si vous confirmez chaque étape, appliquer un patch au code source d'un projet et lancer son build. Un agent peut se tromper, et son patch s'exécute sur ce PC.",
      risks: {
        read: "Les agents lisent les journaux et les noms de dossiers. Votre nom d'utilisateur est retiré de ce qui est affiché.",
        scope: "Les patchs ne touchent que le dossier source du projet lui-même.",
        confirm: "Chaque modification doit être confirmée par vous. Rien n'est commité ni poussé.",
        off: 'Vous pouvez désactiver cette option à tout moment.',
      },
    },
    devMode: {
      title: 'Activer le mode développeur ?',
      body: "Le mode développeur s'adresse à ceux qui compilent, testent et déboguent des projets. Il change la façon dont les builds sont produits et journalisés, et permet d'installer des outils de développement et de connecter des agents IA. Il n'est pas nécessaire pour jouer, et ce qu'il fait peut casser un build.",
      risks: {
        builds: "Les builds de diagnostic et détaillés sont plus lents, occupent plus d'espace disque et peuvent se comporter différemment de ce que reçoivent les joueurs.",
        logs: 'Les journaux deviennent bien plus longs. Les noms et les dossiers en sont retirés, mais lisez un journal avant de le partager.',
        tools: 'Les outils installés depuis cet écran le sont pour tout votre compte, par leurs propres installateurs.',
        agents: "Les agents que vous connectez agissent sur ce PC. Ils peuvent se tromper, et ce qu'ils modifient relève de votre responsabilité.",
      },
    },
    agentAutoApprove: {
      title: 'Approuver chaque étape automatiquement ?',
      body: "L'exécuteur d'agents ne vous demandera plus rien avant que l'agent applique un patch, recompile, lance des tests ou démarre un build. Chaque étape s'exécute dès que l'agent la demande.",
      risks: {
        unasked: "L'agent peut modifier le code source d'un projet et lancer des builds et des tests sans vous demander.",
        wrong: 'Il peut mal comprendre la tâche et casser un build.',
        logged: "Chaque étape est toujours consignée dans logs/agent-actions.log et dans la transcription de l'exécution.",
        off: "Vous pouvez désactiver cette option à tout moment, et Arrêter met fin immédiatement à l'exécution.",
      },
    },
  },
};
