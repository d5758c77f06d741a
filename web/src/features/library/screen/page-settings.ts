// Settings of the page itself, not of the player.

/** The community chat's invitation link, opened by the hero's brand mark. */
export const COMMUNITY_INVITE = 'https://fluxer.gg/kelvoranth';
