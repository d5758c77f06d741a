// The shared judgements and labels: PC compatibility, graphics presets and display formats.
export { formatGb, memoryLevel, type MemoryLevel } from './memory';
export { applySpecOverrides, firstCard, type SpecOverrides } from './profile';
export { rateProject, type Rating, type RatingItem, type RatingLevel } from './rating';
export {
  applyPreset,
  graphicsPresets,
  matchPreset,
  recommendedPreset,
  type GraphicsPreset,
  type PresetChoices,
  type PresetId,
} from './presets';
export { joinFacts, maskUserPath, memoryLabel, outputLabel, roundFps, shortCommit, stageLabel } from './labels';
