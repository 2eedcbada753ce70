# The UI library's layers, lowest first. A layer builds only on the layers before it:
#   resources  markup parser, skin resources (zip reader, image decoder) and the text forms of skin values
#   render     the render engine
#   core       application object, message loop and timers, paint manager, control base, containers,
#              and the controls that the containers and the paint manager are made of: label, scroll
#              bar, window shadow
#   controls   button, progress bar, animation
#   extended   list control, animated controls
#   builder    layout builder, whose class table names controls of every layer, and the window that
#              builds its tree with it
set(NORUI_LAYERS resources render core controls extended builder)
