#pragma once
// Stand-in for the Android Java side as the engine's Java bridge sees it: a
// table of classes with fields and methods (filled by the platform and by
// tests), objects, arrays and interface proxies, with JNI-style lookups by
// name and signature and calls that report Java exceptions as results.
//
// Signatures are JNI's: Z B C S I J F D V, "Ljava/lang/String;", "[I",
// "(ILjava/lang/String;)V". Lookups accept what the bridge's reflection-based
// lookup accepts: exact types, a subclass for a class, any reference for a
// null argument ("Ljava/lang/Object;"), and any reference result where
// "Ljava/lang/Object;" is asked for.
//
// The table is for the main thread; proxies may be called from any thread.
#include "sdk/java/JValue.h"
#include "sdk/java/JavaClass.h"
#include "sdk/java/JavaObject.h"
#include "sdk/java/JavaVM.h"
