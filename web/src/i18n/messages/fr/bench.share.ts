import type { TableShape } from '../../catalog';
import type { benchShare as english } from '../en/bench.share';

export const benchShare: TableShape<typeof english> = {
  share: {
    title: 'Partager cette session',
    intro: "Ouvre une nouvelle issue sur GitHub avec cette session déjà remplie. Rien n'est envoyé tant que vous n'avez pas appuyé sur « Submit » là-bas.",
    publicTitle: "L'issue est publique et liée à votre compte GitHub",
    publicBody:
      "Tout le monde peut la lire, avec votre nom GitHub à côté. Les résultats ne sont publiés qu'à partir de plusieurs joueurs, mais c'est une règle de fiabilité, pas d'anonymat.",
    contains: "Ce qu'elle contient",
    items: {
      build: "Le projet et le commit ou l'empreinte ZIP du build (un dépôt privé seulement sous forme de hachage)",
      pc: 'Votre carte graphique, votre processeur, la RAM et la mémoire vidéo en Go entiers, le système et sa version',
      cfg: 'Les réglages avec lesquels le lanceur a démarré le build',
      fps: "Les chiffres et les plages de fréquence d'images affichés dans le rapport",
      run: "La durée de la session, la façon dont elle s'est terminée, le pic de mémoire, ce qu'a signalé le build et les problèmes connus",
    },
    notIn: "Aucun nom, dossier, numéro de série ni sauvegarde. Les noms et les dossiers de ce PC sont retirés avant tout affichage.",
    payload: 'Le texte exact',
    copy: 'Copier',
    copied: 'Copié',
    hidden: "Masqué en mode capture d'écran",
    clipboardNote:
      "Ce texte est aussi dans votre presse-papiers. Il est trop long pour le lien cette fois : collez-le dans le premier champ du formulaire.",
    log: 'Enregistrer aussi mon journal pour le joindre',
    logOlder: "Seul le journal de la dernière session est conservé : chaque partie le remplace, le journal de cette session n'existe donc plus.",
    logHint:
      "Enregistre les 2 000 dernières lignes du journal de cette session, sans les noms ni les dossiers, pour que vous puissiez le glisser dans l'issue.",
    logSaved: "Journal enregistré. Glissez-le dans l'issue :",
    open: 'Ouvrir sur GitHub',
    opened: "Le formulaire de l'issue est ouvert dans votre navigateur, et le texte est dans votre presse-papiers.",
  },
};
