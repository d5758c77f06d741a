/** The catalogue fields the pictures are drawn from. */
export type PictureEntry = {
  id: string;
  group?: string;
  src: string;
  screen: string;
  thumb: string;
  aspect: number;
  anchor: number;
};

export type PictureJob = {
  path: string;
  width: number;
  height: number;
  kind: 'picture' | 'thumb';
};

export function ensurePictures(options: {
  entries: readonly PictureEntry[];
  folder: string;
  /** Encoders at a time: the machine's cores by default, never more than four. */
  lanes?: number;
}): Promise<{ files: string[]; drawn: boolean }>;

export function planPictures(entries: readonly PictureEntry[]): PictureJob[];

export function lossyWebpSize(bytes: Uint8Array): { width: number; height: number } | string;
