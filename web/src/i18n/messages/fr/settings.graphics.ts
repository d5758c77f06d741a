import type { TableShape } from '../../catalog';
import type { settingsGraphics as english } from '../en/settings.graphics';

export const settingsGraphics: TableShape<typeof english> = {
  graphics: {
    description: "Chaque projet utilise ces réglages, sauf si vous modifiez les siens dans son onglet Graphismes.",
  },
  upscaling: {
    title: "Mise à l'échelle (NVIDIA et AMD)",
    description:
      "Le DLSS et la génération d'images utilisent les fichiers de NVIDIA, que le lanceur ne récupère que lorsque vous appuyez sur le bouton. Le FSR utilise une DLL d'upscaler AMD que vous fournissez.",
  },
  upscalingMac: {
    title: "Mise à l'échelle (MetalFX et AMD)",
    description:
      "Sur Mac, le DLSS du jeu s'appuie sur MetalFX d'Apple via le D3DMetal de la couche de compatibilité. Le FSR utilise une DLL d'upscaler AMD que vous fournissez.",
  },
  nvidia: {
    title: "Fichiers de NVIDIA (DLSS, génération d'images)",
    ready: 'Prêts : vérifiés et conservés dans le dossier Ostrel.',
    missing: "Pas encore présents. Appuyez sur Obtenir les fichiers de NVIDIA (environ 276 Mo depuis le GitHub de NVIDIA).",
    get: 'Obtenir les fichiers de NVIDIA',
  },
  fsr: {
    title: "DLL d'upscaler FSR",
    none: "Non définie. Choisissez amd_fidelityfx_upscaler_dx12.dll dans votre propre téléchargement AMD ou FSR.",
    gone: "Le fichier a disparu : choisissez-le à nouveau.",
    choose: 'Choisir…',
    clear: 'Effacer',
    pickTitle: "Choisir la DLL d'upscaler FSR",
    filter: 'Fichiers DLL',
  },
  psPads: {
    title: 'Manettes PS4 et PS5',
    description:
      "Les DualShock 4, DualSense et DualSense Edge fonctionnent comme des manettes Xbox dans chaque projet, en USB ou en Bluetooth, avec sticks et gâchettes analogiques et vibrations. Ni Steam Input ni DS4Windows ne sont nécessaires.",
    on: 'Utiliser les manettes PS4 et PS5',
    onHint:
      "Désactivé par défaut. Une fois activé, chaque fois que vous appuyez sur Jouer, le lanceur place sa propre xinput1_4.dll à côté du programme de chaque projet qu'il a installé (programmes 64 bits uniquement) ; la désactivation la retire de tous les projets. La xinput1_4.dll propre à un projet n'est jamais remplacée. Si Steam Input ou DS4Windows tournent aussi, la manette peut apparaître deux fois.",
  },
  controllerKeys: {
    title: 'Touches de manette',
    description:
      "Quastel lit une manette depuis le clavier quand aucune manette n'est branchée. Attribuez ici une autre touche à n'importe laquelle de ses commandes.",
    on: 'Utiliser le clavier comme manette',
    onHint:
      "Désactivé par défaut. Un hook clavier ne tourne que lorsque {program} est au premier plan, et envoie au jeu sa propre touche pour la commande associée à la touche pressée.",
    ownKeyboard:
      'Les builds Quastel-NVIDIA dotés de leurs propres commandes souris et clavier (F1, MOUSE AND KEYBOARD) ne sont pas touchés, pour que les touches ne soient jamais réattribuées deux fois.',
    change: 'Modifier',
    press: 'Appuyez sur une touche, ou sur Échap pour annuler',
    reset: 'Réinitialiser',
    resetAll: 'Tout réinitialiser',
    keyDefault: 'Par défaut : {key}',
    unknownKey: 'Touche {code}',
    unavailable:
      'Indisponible sur ce système : les touches réattribuées n’atteignent un jeu que par un affichage X11, et cette session n’en a aucun.',
    keyNames: {
      backspace: 'Retour arrière',
      tab: 'Tab',
      enter: 'Entrée',
      space: 'Espace',
      escape: 'Échap',
    },
    controls: {
      menu: 'Bouton Menu',
      view: 'Bouton Affichage',
      a: 'Bouton A',
      b: 'Bouton B',
      x: 'Bouton X',
      y: 'Bouton Y',
      up: 'Croix : haut',
      down: 'Croix : bas',
      left: 'Croix : gauche',
      right: 'Croix : droite',
      left_shoulder: 'Bouton supérieur gauche',
      right_shoulder: 'Bouton supérieur droit',
      left_stick_click: 'Stick gauche : clic',
      right_stick_click: 'Stick droit : clic',
      left_stick_up: 'Stick gauche : haut',
      left_stick_left: 'Stick gauche : gauche',
      left_stick_down: 'Stick gauche : bas',
      left_stick_right: 'Stick gauche : droite',
      right_stick_up: 'Stick droit : haut',
      right_stick_left: 'Stick droit : gauche',
      right_stick_down: 'Stick droit : bas',
      right_stick_right: 'Stick droit : droite',
      left_trigger: 'Gâchette gauche',
      right_trigger: 'Gâchette droite',
    },
  },
};
