/** The settings frame and navigation, and the general, network, mods and about panes. */
export const settingsGeneral = {
  title: 'Settings',
  nav: {
    label: 'Settings sections',
    general: 'General',
    game: 'Game and tools',
    graphics: 'Graphics',
    controller: 'Controllers',
    mods: 'Mods',
  },
  privacy: {
    title: 'Privacy',
    screenshot: 'Screenshot mode',
    screenshotHint: 'Shows example names and hides paths, notes and logs, for sharing pictures of the launcher.',
    othersHidden: 'The other settings are hidden in Screenshot mode.',
  },
  network: {
    title: 'Network',
    description:
      'Use a local HTTP proxy for the launcher’s project list, Git downloads, Rust packages and updates. Restart the launcher after saving. Leave empty to use your system’s connection.',
    proxy: 'HTTP proxy',
    hint: 'Example: http://127.0.0.1:7890. Use a proxy you trust; do not include a password.',
    save: 'Save',
    invalid: 'Enter an HTTP proxy URL with a host and port.',
  },
  mods: {
    title: 'Mods & controls',
    description:
      'Quastel-NVIDIA (v2026.11.29.01 and later) loads every DLL in its mods folder at each start, before the game runs. Every build of it shares this folder.',
    warning: 'A mod is a program that runs inside the game with your rights. Only add DLLs from people you trust.',
    folder: 'Mods folder',
    add: 'Add a mod…',
    pickTitle: 'Choose a mod DLL',
    filterName: 'Mod DLL',
    added: '{file} added. It loads at the next start.',
    empty: 'No mods yet. Add a DLL, or put one in the folder.',
    load: 'Load {file}',
    offHint: 'Off: kept in the folder, not loaded.',
    remove: 'Remove',
    removeConfirm: 'Remove {file}',
    keep: 'Keep',
    removed: '{file} removed.',
    controlsTitle: 'Mouse, keyboard and controllers',
    controlsDescription:
      'Quastel-NVIDIA reads controllers itself, generic USB pads too beside Xbox and PlayStation ones, and has its own mouse and keyboard controls. Other builds use the controller keys.',
    mnk: 'Mouse and keyboard',
    mnkHint:
      'Turn it on in the game: press F1, then MOUSE AND KEYBOARD. Its keys are in bindings.ini, and KEY BINDINGS in the same menu changes them while you play.',
    openBindings: 'Show bindings.ini',
    noBindings: 'bindings.ini is written the first time mouse and keyboard is on.',
  },
  about: {
    title: 'About',
    by: '{name} by the {team}',
    credits:
      'The project list comes from the maker’s portal, built on the community tracker’s data. The projects are their authors’ work, built on the Quastel runtime by its author and contributors.',
    basedOn: 'Licence and thanks',
    license:
      'Free software under the GNU General Public License, version 3 or later (GPL-3.0-or-later). Thanks to the contributor who redesigned the earlier launcher, and to the one who added the save picker, checkpoints, presets and build tracking.',
    source: 'Source code',
    legal: 'Legal notice',
    legalHint:
      'You provide your own copy of the game, and you are responsible for what you install, build and run. Kelvoranth only manages the projects.',
  },
};
