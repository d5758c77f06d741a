/** The library's words that only its parts after the first frame show: the project menus and the update question. */
export const libraryLate = {
  menu: {
    favorite: 'Add to favourites',
    unfavorite: 'Remove from favourites',
    watch: 'Watch',
    unwatch: 'Stop watching',
    checkUpdates: 'Check for updates',
    devRun: 'Run in console',
    warm: 'Warm up shaders',
    reinstall: 'Reinstall',
    showInFolder: 'Show in folder',
    copyLink: 'Copy link',
    linkCopied: 'Link copied',
    uninstall: 'Uninstall…',
    remove: 'Remove from library',
    removed: 'Removed from your library',
    openOwnLauncher: 'Open {name}',
    getOwnLauncher: 'Get and open {name}',
  },
  updateDialog: {
    title: 'Update this project?',
    description:
      "Updating replaces this build. The previous build is kept, so you can restore it once, but the project's source is replaced. Uncommitted changes in the project folder are saved as a patch file in Kelvoranth's patches folder before the update. The build takes several minutes. Your saves are not touched.",
    dontShow: "Don't show this again",
  },
};
