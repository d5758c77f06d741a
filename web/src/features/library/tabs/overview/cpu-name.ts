const MARKS = /\((?:r|tm|c)\)/gi;
const GENERATION = /\b\d+(?:st|nd|rd|th)\s+Gen\b/i;
const CORE_COUNT = /\b\d+-Core\b/i;
const FILLER_WORDS = /\b(?:Processor|CPU)\b/gi;

/** A processor's name as its maker's marketing text minus the noise: marks, generation, core count, clock. */
export function cleanCpuName(cpu: string): string {
  let text = cpu.replace(MARKS, '').replace(GENERATION, '').replace(CORE_COUNT, '').replace(FILLER_WORDS, '');
  const at = text.indexOf('@');
  if (at >= 0) text = text.slice(0, at);
  text = text.replace(/\s+/g, ' ').trim();
  return text === '' ? cpu : text;
}
