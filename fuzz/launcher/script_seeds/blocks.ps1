$settings = @{
QUASTEL_A='1; QUASTEL_B='2'
};
ZOVK_X = "y"
}
if ($ProbeRays -and -not $RayTracing) { $settings.QUASTEL_ACTIVATE_RAYS = '1'; $settings.QUASTEL_RT_RESOLVE = '1' }
if ($raytracing)
{
$settings.QUASTEL_BVH_BUILDER = '1'
}
