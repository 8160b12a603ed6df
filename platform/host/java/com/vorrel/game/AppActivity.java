// The host side the native game calls: public static methods reached through JNI.
package com.vorrel.game;

import java.util.ArrayList;
import java.util.List;

/**
 * The game's host. On a phone this is the activity that loads the native library; run in a plain
 * Java VM (the desktop, the tests) it answers as an offline device would and keeps a journal of
 * what it was asked, which the embedding program can read with {@link #takeJournal()}.
 */
public final class AppActivity {
    private static final List<String> journal = new ArrayList<>();
    private static final String FIRST_VERSION_NAME = "1.0.0";
    private static String versionName = FIRST_VERSION_NAME;
    private static boolean endRequested = false;

    private AppActivity() {}

    private static synchronized void note(String entry) {
        journal.add(entry);
    }

    /** Everything asked since the last call, oldest first. */
    public static synchronized String[] takeJournal() {
        String[] out = journal.toArray(new String[0]);
        journal.clear();
        return out;
    }

    /** Back to the state the class starts in (an embedding program that runs several sessions). */
    public static synchronized void resetState() {
        journal.clear();
        versionName = FIRST_VERSION_NAME;
        endRequested = false;
    }

    public static void setVersionName(String name) {
        versionName = name == null ? "" : name;
    }

    public static boolean isEndRequested() {
        return endRequested;
    }

    public static void goToLinks(String url) {
        note("goToLinks " + url);
    }

    /** Offline: there is no network here. */
    public static boolean checkInternetConnection() {
        note("checkInternetConnection");
        return false;
    }

    public static void destroyGame() {
        note("destroyGame");
        endRequested = true;
    }

    public static void gcMemory() {
        note("gcMemory");
        System.gc();
    }

    public static String getVersionName() {
        note("getVersionName");
        return versionName;
    }

    public static void showTapJoyOfferWall() {
        note("showTapJoyOfferWall");
    }

    public static boolean isReadyContenOfferWall() {
        note("isReadyContenOfferWall");
        return false;
    }

    public static void LogEventFirebase(String name) {
        note("LogEventFirebase " + name);
    }
}
