/* Preloaded into the Wayland program (LD_PRELOAD) for the tests: compositor events that a
 * headless sway 1.7 cannot send, since it can neither close a layer surface of its own accord
 * nor take an output away.
 *
 * VELMORANT_SHIM_WAYLAND_EVENTS=<file>: once the file exists, the program's next dispatch of
 * events delivers what its one line names, then removes the file:
 *   "closed WxH"       the compositor closes the layer surface configured to W x H;
 *   "output-gone WxH"  the output whose current mode is W x H goes away: as a compositor does
 *                      when a monitor is unplugged, the layer surface on it is closed and the
 *                      output's global removed from every registry.
 * The events reach the program's own handlers, in its own thread, where the real ones would.
 * A line that names nothing known is dropped with a message on standard error.
 *
 * It sees the program's objects as they are given their listeners (wl_proxy_add_listener is
 * libwayland-client's, so it can stand in front of it): the registries, the outputs with the
 * registry name each was bound from, and the layer surfaces. Outputs and layer surfaces get a
 * listener of ours that notes their size and hands every event on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

#define MAX_OBJECTS 32

typedef int (*AddListener)(struct wl_proxy*, void (**)(void), void*);
typedef int (*DispatchPending)(struct wl_display*);

/* The layer-shell protocol's layer surface events. */
struct LayerSurfaceListener {
    void (*configure)(void*, struct wl_proxy*, uint32_t serial, uint32_t width, uint32_t height);
    void (*closed)(void*, struct wl_proxy*);
};

struct Object {
    struct wl_proxy* proxy;
    const void* listener; /* the program's */
    void* data;
    uint32_t name;        /* outputs: the registry name */
    int width, height;    /* outputs: the current mode; layer surfaces: the last configure */
    int gone;
};

static struct Object registries[MAX_OBJECTS], outputs[MAX_OBJECTS], layers[MAX_OBJECTS];
static int registryCount, outputCount, layerCount;
static uint32_t bindingOutput; /* the registry name of the wl_output being bound, or 0 */

/* The next definition of `name` (ISO C has no cast from dlsym's object pointer to a function
 * pointer; the bytes are the same). */
static void next(const char* name, void* function, size_t size) {
    void* symbol = dlsym(RTLD_NEXT, name);
    memcpy(function, &symbol, size);
}

static AddListener realAddListener(void) {
    static AddListener real;
    if (real == NULL) next("wl_proxy_add_listener", &real, sizeof real);
    return real;
}

static struct Object* find(struct Object* objects, int count, struct wl_proxy* proxy) {
    for (int i = 0; i < count; ++i) {
        if (objects[i].proxy == proxy && !objects[i].gone) return &objects[i];
    }
    return NULL;
}

static void registryGlobal(void* data, struct wl_registry* registry, uint32_t name,
                           const char* interface, uint32_t version) {
    struct Object* object = find(registries, registryCount, (struct wl_proxy*) registry);
    const struct wl_registry_listener* listener = object->listener;
    bindingOutput = strcmp(interface, wl_output_interface.name) == 0 ? name : 0;
    if (listener->global != NULL) listener->global(data, registry, name, interface, version);
    bindingOutput = 0;
}

static void registryGlobalRemove(void* data, struct wl_registry* registry, uint32_t name) {
    struct Object* object = find(registries, registryCount, (struct wl_proxy*) registry);
    const struct wl_registry_listener* listener = object->listener;
    if (listener->global_remove != NULL) listener->global_remove(data, registry, name);
}

static const struct wl_registry_listener registryListener = {registryGlobal,
                                                             registryGlobalRemove};

static struct wl_output_listener outputListener; /* the program's, with our mode */

static void outputMode(void* data, struct wl_output* output, uint32_t flags, int32_t width,
                       int32_t height, int32_t refresh) {
    struct Object* object = find(outputs, outputCount, (struct wl_proxy*) output);
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        object->width = width;
        object->height = height;
    }
    const struct wl_output_listener* listener = object->listener;
    if (listener->mode != NULL) listener->mode(data, output, flags, width, height, refresh);
}

static void layerConfigure(void* data, struct wl_proxy* surface, uint32_t serial, uint32_t width,
                           uint32_t height) {
    struct Object* object = find(layers, layerCount, surface);
    object->width = (int) width;
    object->height = (int) height;
    ((const struct LayerSurfaceListener*) object->listener)
        ->configure(data, surface, serial, width, height);
}

static void layerClosed(void* data, struct wl_proxy* surface) {
    struct Object* object = find(layers, layerCount, surface);
    ((const struct LayerSurfaceListener*) object->listener)->closed(data, surface);
}

static const struct LayerSurfaceListener layerListener = {layerConfigure, layerClosed};

static int keep(struct Object* objects, int* count, struct wl_proxy* proxy,
                void (**listener)(void), void* data) {
    if (*count == MAX_OBJECTS) return 0;
    struct Object* object = &objects[(*count)++];
    memset(object, 0, sizeof *object);
    object->proxy = proxy;
    object->listener = listener;
    object->data = data;
    return 1;
}

int wl_proxy_add_listener(struct wl_proxy* proxy, void (**listener)(void), void* data) {
    const char* class = wl_proxy_get_class(proxy);
    if (strcmp(class, "wl_registry") == 0 &&
        keep(registries, &registryCount, proxy, listener, data)) {
        return realAddListener()(proxy, (void (**)(void)) & registryListener, data);
    }
    if (strcmp(class, "wl_output") == 0 && keep(outputs, &outputCount, proxy, listener, data)) {
        outputs[outputCount - 1].name = bindingOutput;
        /* Every output of the program has the same listener: ours is a copy with our mode. */
        outputListener = *(const struct wl_output_listener*) listener;
        outputListener.mode = outputMode;
        return realAddListener()(proxy, (void (**)(void)) & outputListener, data);
    }
    if (strcmp(class, "zwlr_layer_surface_v1") == 0 &&
        keep(layers, &layerCount, proxy, listener, data)) {
        return realAddListener()(proxy, (void (**)(void)) & layerListener, data);
    }
    return realAddListener()(proxy, listener, data);
}

static struct Object* sized(struct Object* objects, int count, int width, int height) {
    for (int i = 0; i < count; ++i) {
        if (!objects[i].gone && objects[i].width == width && objects[i].height == height) {
            return &objects[i];
        }
    }
    return NULL;
}

static void deliver(const char* path) {
    char line[64] = "";
    FILE* file = fopen(path, "r");
    if (file == NULL) return;
    const int got = fgets(line, sizeof line, file) != NULL;
    fclose(file);
    unlink(path);
    char event[32];
    int width = 0, height = 0;
    if (!got || sscanf(line, "%31s %dx%d", event, &width, &height) != 3) {
        fprintf(stderr, "wayland events shim: cannot read %s\n", path);
        return;
    }
    struct Object* layer = sized(layers, layerCount, width, height);
    struct Object* output = sized(outputs, outputCount, width, height);
    const int gone = strcmp(event, "output-gone") == 0;
    if ((!gone && strcmp(event, "closed") != 0) || layer == NULL || (gone && output == NULL)) {
        fprintf(stderr, "wayland events shim: nothing to deliver for \"%s\"\n", line);
        return;
    }
    layerListener.closed(layer->data, layer->proxy);
    layer->gone = 1;
    if (gone) {
        output->gone = 1;
        for (int i = 0; i < registryCount; ++i) {
            registryGlobalRemove(registries[i].data, (struct wl_registry*) registries[i].proxy,
                                 output->name);
        }
    }
}

int wl_display_dispatch_pending(struct wl_display* display) {
    static DispatchPending real;
    if (real == NULL) next("wl_display_dispatch_pending", &real, sizeof real);
    const int dispatched = real(display);
    const char* path = getenv("VELMORANT_SHIM_WAYLAND_EVENTS");
    if (path != NULL && access(path, F_OK) == 0) {
        deliver(path);
    }
    return dispatched;
}
