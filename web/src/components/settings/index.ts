export {
  SettingsGroup,
  SettingsRow,
  SettingsStyleContext,
  type SettingsGroupProps,
  type SettingsRowProps,
  type SettingsStyle,
} from './settings-group';
export { RadioCards, type RadioCardsProps } from './radio-cards';
export { useRovingRadios } from './roving-radios';
