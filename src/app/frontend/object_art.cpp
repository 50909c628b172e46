/*
 * Resolves art that a layout object names itself. The object's FNAME is cut to a lower-cased stem,
 * shape-name properties naming no shape are dropped, and the shape is looked up in that stem's
 * file under the folder in "vpath", or an empty folder when it has none.
 */
#include "app/frontend/object_art.hpp"

#include "core/ascii.hpp"
#include "formats/layout.hpp"
#include "formats/screen_layout.hpp"

namespace vd26::app {

std::string artFileStem(const formats::LayoutObject& object)
{
    // rfind takes the last dot: "Menu.Bar.ISH" gives "menu.bar".
    const size_t dot = object.fname.rfind('.');
    return asciiLowered(dot == std::string::npos ? object.fname : object.fname.substr(0, dot));
}

const std::string* shapeProp(const formats::LayoutObject& object, std::string_view key)
{
    const std::string* value = object.prop(key);
    return value && presentation::namesShape(*value) ? value : nullptr;
}

presentation::ScreenArt::Shape objectShape(presentation::ScreenArt& art, const formats::LayoutObject& object,
                                           const std::string& name)
{
    const std::string* vpath = object.prop("vpath");
    return art.shape(vpath ? *vpath : std::string(), artFileStem(object), name, -1);
}

} // namespace vd26::app
