#include "app/splash_page.h"

#include <fmt/format.h>

namespace kelvoranth::app {

std::string splash_page_html(std::string_view colour) {
    // The picture settles from a slight zoom while the layer fades in; the
    // fade-out eases both ways so the game's window appears smoothly. The
    // decode promise also settles on a broken picture: the colour alone
    // still fades in.
    return fmt::format(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Kelvoranth</title><style>
html,body{{margin:0;height:100%;overflow:hidden;background:transparent;cursor:none;user-select:none;-webkit-user-select:none}}
#s{{position:fixed;top:0;right:0;bottom:0;left:0;background:{0};opacity:0;transition:opacity {1}ms cubic-bezier(.33,0,.2,1)}}
#s img{{display:block;width:100%;height:100%;object-fit:contain;transform:scale(1.015);transition:transform 2400ms cubic-bezier(.16,1,.3,1)}}
.in #s{{opacity:1}}
.in #s img{{transform:scale(1)}}
.out #s{{opacity:0;transition:opacity {2}ms cubic-bezier(.65,0,.35,1)}}
@media (prefers-reduced-motion:reduce){{#s img,.in #s img{{transform:none;transition:none}}}}
</style></head><body><div id="s"><img src="/picture" alt=""></div><script>
(function () {{
  var root = document.documentElement, picture = document.querySelector('#s img');
  var show = function () {{ requestAnimationFrame(function () {{ root.classList.add('in'); }}); }};
  picture.decode().then(show, show);
  addEventListener('mousedown', function () {{ fetch('/dismiss').catch(function () {{}}); }});
}})();
</script></body></html>
)",
                       colour, splash_fade_in.count(), splash_fade_out.count());
}

}  // namespace kelvoranth::app
