export { CheckBox, type CheckBoxProps } from './check-box';
export { Button, buttonClasses, type ButtonProps, type ButtonSize, type ButtonVariant } from './button';
export { LentButton, type LentButtonProps } from './lent-button';
export { DialogFrame, type DialogFrameProps } from './dialog-frame';
export {
  ContextMenu,
  Dropdown,
  DropdownContent,
  DropdownTrigger,
  MenuItem,
  MenuSeparator,
  type ContextMenuProps,
  type DropdownContentProps,
  type MenuItemProps,
} from './menu';
export { MachineText } from './machine-text';
export { MotionFeatures } from './motion-features';
export { SegmentedControl, type SegmentedControlProps, type SegmentedOption } from './segmented-control';
export { SelectField, type SelectFieldProps, type SelectOption } from './select-field';
export { Spinner, type SpinnerProps } from './spinner';
export { Toggle, type ToggleProps } from './toggle';
export { Tooltip, TOOLTIP_DELAY_MS, type TooltipProps } from './tooltip';
