/** The offer to share a session, shown after a long enough one ends. */
export const benchPrompt = {
  prompt: {
    title: 'Share this session with other players?',
    body: '{name}: your report is in the Activity tab. Sharing opens a public GitHub issue you can read first.',
    never: 'Never ask',
    neverDone: "You won't be asked again. Share any session from its report.",
    share: 'Share this session…',
  },
};
