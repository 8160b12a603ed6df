// The message bridge's receiver: one JSON text per message from the native side.
package com.vorrel.bridge;

import java.util.ArrayList;
import java.util.List;

/**
 * Receives {"calling_method_name": ..., "calling_method_params": {...}} texts. A handler set by
 * the app gets each one; without a handler they wait in a queue read by {@link #takeMessages()}.
 */
public final class MessageBridge {
    /** What the app does with a message. */
    public interface Handler {
        void onMessage(String json);
    }

    private static final List<String> pending = new ArrayList<>();
    private static Handler handler;

    private MessageBridge() {}

    public static synchronized void setHandler(Handler h) {
        handler = h;
    }

    public static void onMessage(String json) {
        Handler h;
        synchronized (MessageBridge.class) {
            h = handler;
            if (h == null) {
                pending.add(json);
                return;
            }
        }
        h.onMessage(json);
    }

    public static synchronized String[] takeMessages() {
        String[] out = pending.toArray(new String[0]);
        pending.clear();
        return out;
    }
}
