param(
  [switch]$RayTracing = $true,
  [switch]$Hooks
)
$set = [ordered]@{
  QUASTEL_Z_LAST = '3'; QUASTEL_A_FIRST = "2" # speed
  QUASTEL_NOTE = 'keep # this'
  QUASTEL_CACHE_DIR = 'C:\cache'
  QUASTEL_FROM_ENV = "$env:X"
}
if ($RayTracing) { $set.QUASTEL_BVH_BUILDER = '1' }
if ($Hooks -and -not $NoHooks) {
  $set.QUASTEL_GPU_ONLY = '1'
  # $set.QUASTEL_KNOWN_WRITES = '0'
  $set.QUASTEL_KNOWN_WRITES = '1'
}
& .\quastel.exe @args
