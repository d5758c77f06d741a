/** The dialog that shares a session's figures. */
export const benchShare = {
  share: {
    title: 'Share this session',
    intro: 'Opens a new issue on GitHub with this session filled in. Nothing is sent until you press Submit there.',
    publicTitle: 'The issue is public and tied to your GitHub account',
    publicBody:
      'Anyone can read it, with your GitHub name next to it. Results need several players before they are published, but that is a reliability rule, not anonymity.',
    contains: "What's in it",
    items: {
      build: "The project and the build's commit or ZIP fingerprint (a private repo only as a hash)",
      pc: 'Your graphics card, processor, RAM and video memory in whole GB, the system and its version',
      cfg: 'The settings the launcher started the build with',
      fps: 'The frame-rate figures and bands shown on the report',
      run: 'Session length, how it ended, peak memory, what the build reported, and known problems',
    },
    notIn: 'No names, folders, serial numbers or saves. Names and folders on this PC are removed before anything is shown.',
    payload: 'The exact text',
    copy: 'Copy',
    copied: 'Copied',
    hidden: 'Hidden in Screenshot mode',
    clipboardNote:
      "This text goes on your clipboard too. It is too long for the link this time, so paste it into the form's first field.",
    log: 'Also save my log to attach',
    logOlder: "Only the latest session's log is kept: each Play replaces it, so this session's log is gone.",
    logHint:
      "Saves the last 2,000 lines of this session's log, with names and folders removed, so you can drag it into the issue.",
    logSaved: 'Log saved. Drag it into the issue:',
    open: 'Open on GitHub',
    opened: 'The issue form is open in your browser, and the text is on your clipboard.',
  },
};
