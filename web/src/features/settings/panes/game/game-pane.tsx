import { usePanePlatform } from '@/features/settings/screen/conditions';
import { RunnerGroup } from '../mac/runner-group';
import { GameFilesGroup } from './game-files-group';
import { ToolsGroup } from './tools-group';

/**
 * The game's files, the build tools and, where builds for Windows need one, the runner that
 * starts them (macOS; Linux offers Wine).
 */
export function GamePane() {
  const platform = usePanePlatform();
  return (
    <div className="flex flex-col gap-10">
      <GameFilesGroup />
      <ToolsGroup platform={platform} />
      {(platform === 'macos' || platform === 'linux') && <RunnerGroup platform={platform} />}
    </div>
  );
}
