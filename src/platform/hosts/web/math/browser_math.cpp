// The C library's trigonometry answered by the browser's Math, for the page's modules.
// The C library's own functions and their argument reduction were about a twelfth of the
// program's module; through the browser's, the page's numbers stay within a few units in
// the last place of the native program's (the Pattern panel's test holds them to that), and
// a call into them costs nothing beside a redraw.
// Linked as objects ahead of the C library, these definitions are the ones the program's
// calls reach; hypot, sqrt, fmod and the rest stay the C library's.

#include <emscripten.h>

EM_JS(double, vemra_js_sin, (double x), { return Math.sin(x); });
EM_JS(double, vemra_js_cos, (double x), { return Math.cos(x); });
EM_JS(double, vemra_js_atan, (double x), { return Math.atan(x); });
EM_JS(double, vemra_js_atan2, (double y, double x), { return Math.atan2(y, x); });
EM_JS(double, vemra_js_acos, (double x), { return Math.acos(x); });

extern "C" {
double sin(double x) { return vemra_js_sin(x); }
double cos(double x) { return vemra_js_cos(x); }
double atan(double x) { return vemra_js_atan(x); }
double atan2(double y, double x) { return vemra_js_atan2(y, x); }
double acos(double x) { return vemra_js_acos(x); }
}
