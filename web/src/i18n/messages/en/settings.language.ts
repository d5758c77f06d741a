/** The language picker of the general pane, also shown in the legal notice's footer. */
export const settingsLanguage = {
  language: {
    label: 'Language',
    hint: 'The launcher\'s own words. Project names, summaries, notes and build logs stay as their authors wrote them.',
    system: 'System ({name})',
  },
};
