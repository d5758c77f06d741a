/** The general pane's switch for the offer to share. */
export const benchSettings = {
  settings: {
    neverAsk: 'Never ask to share sessions',
    neverAskHint:
      "When a session ends, Kelvoranth can ask whether to share it. Sharing is always your click on a session's report; nothing is sent by itself.",
  },
};
