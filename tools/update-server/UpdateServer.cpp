#include "UpdateServer.h"
#include "sim/FirmwareImage.h"

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tovi::tools
{
    namespace
    {
        // The names isKnownFault accepts; anything else becomes "none" in the constructor and in
        // setFault.
        const char* const faultNames[] {
            "none", "error-size", "error-user", "error-firmware", "http-error", "wrong-size", "wrong-checksum",
            "wrong-version", "corrupt-first-word", "no-marker", "four-fields", "slow", "no-answer",
            "cut-short", "held-download"
        };

        // Wraps body markup in a minimal HTML document.
        std::string page (const juce::String& inputs)
        {
            return ("<!DOCTYPE html>\n<html><head><title>Mox</title></head><body>\n" + inputs + "</body></html>\n").toStdString();
        }
    }

    struct UpdateServer::Impl
    {
        explicit Impl (Options o) : options (std::move (o))
        {
            // The image is built once from the options; each download sends a copy of it, and
            // faults alter only that copy.
            image = sim::makeFirmwareImage (options.imageSize, options.firmwareVersion);
        }

        Options options;
        httplib::Server server;
        std::thread thread;
        // Stays -1 until start() binds.
        int port = -1;

        mutable std::mutex lock;
        std::condition_variable released;
        bool stopping = false;
        // Fault and application flags start from the options in the constructor and later change
        // only under the lock.
        juce::String fault { "none" };
        bool mustUpdateApp = false, newAppAvailable = false;
        juce::StringArray requests;
        juce::MemoryBlock image;

        juce::String currentFault() const
        {
            const std::lock_guard<std::mutex> guard (lock);
            return fault;
        }

        void record (const httplib::Request& request)
        {
            // The whole target, query included, is recorded, e.g. "GET
            // /fwUpgrader/downloadFirmware.php?x=1".
            const auto line = juce::String (request.method) + " " + juce::String (request.target);
            const std::lock_guard<std::mutex> guard (lock);
            requests.add (line);
            // Appending while the lock is held keeps lines from concurrent requests whole and in
            // the same order as the list.
            if (options.logFile != juce::File())
                options.logFile.appendText (line + "\n", false, false, "\n");
        }

        // Holds the answer back as the fault asks; false when it must never come.
        bool delay (const std::string& path)
        {
            // The fault is read before this lock is taken, because currentFault locks the same
            // non-recursive mutex.
            const auto f = currentFault();
            std::unique_lock<std::mutex> guard (lock);

            if (f == "held-download" && path == "/fwUpgrader/downloadFirmware.php")
            {
                // Only the download path is held; other paths fall through. A fault switched away
                // from held-download lets it answer, while stop() makes it give false.
                released.wait (guard, [this] { return stopping || fault != "held-download"; });
                return ! stopping;
            }

            if (f == "no-answer")
            {
                // No path is answered under no-answer: each waits for stop() and then gets false,
                // which the wrapper turns into a 503.
                released.wait (guard, [this] { return stopping; });
                return false;
            }

            if (f == "slow")
                released.wait_for (guard, std::chrono::milliseconds (options.slowDelayMs), [this] { return stopping; });

            return ! stopping;
        }

        bool answerHttpError (httplib::Response& response)
        {
            if (currentFault() != "http-error")
                return false;

            response.status = 500;
            response.set_content (page ("<h1>500 Internal Server Error</h1>\n"), "text/html");
            return true;
        }

        void check (httplib::Response& response)
        {
            const auto f = currentFault();
            // The announced checksum is the image's byte sum, one higher under wrong-checksum.
            const auto sum = sim::byteSum (image) + (f == "wrong-checksum" ? 1 : 0);
            // Five fields separated by '|': version, product name, notes, size in bytes and
            // checksum.
            auto value = options.firmwareVersion + "|Tovi|Faster key scanning\nNew velocity curves|"
                         + juce::String ((int) image.getSize()) + "|" + juce::String (sum);

            if (f == "four-fields")
                value = value.upToLastOccurrenceOf ("|", false, false);

            if (f == "no-marker")
            {
                // The marker input is left out entirely, so the value built above goes unused.
                response.set_content (page ("<p>Firmware information is not available.</p>\n"), "text/html");
                return;
            }

            response.set_content (page ("<input type=\"hidden\" id=\"newFwInfos\" value=\"" + value + "\" />\n"), "text/html");
        }

        void download (httplib::Response& response)
        {
            const auto f = currentFault();
            const auto error = [&] (const char* code) { response.set_content (std::string ("ERROR:") + code, "text/plain"); };

            // These faults still answer with status 200, their error carried in a plain-text body
            // such as "ERROR:FILE_USER_DOES_NOT_EXIST_ON_SERVER".
            if (f == "error-size")          return error ("FILE_UNEXPECTED_FW_SIZE_ON_SERVER");
            if (f == "error-user")          return error ("FILE_USER_DOES_NOT_EXIST_ON_SERVER");
            if (f == "error-firmware")      return error ("FILE_FW_DOES_NOT_EXIST_ON_SERVER");

            auto served = image;
            auto* bytes = static_cast<juce::uint8*> (served.getData());

            // The last four bytes are dropped.
            if (f == "wrong-size")
                served.setSize (served.getSize() - 4);
            else if (f == "wrong-version" && served.getSize() >= 0xBF04)
                std::swap (bytes[0xBF01], bytes[0xBF03]);
            else if (f == "corrupt-first-word")
                bytes[3] = 0x08;    // first word 0x08xxxxxx; the sum changes, the test before it fails first

            if (f == "cut-short")
            {
                // The whole length is announced, half the image is sent, then the connection closes.
                const auto whole = std::make_shared<std::string> (static_cast<const char*> (served.getData()), served.getSize());
                response.set_content_provider (whole->size(), "application/octet-stream",
                                               [whole] (size_t offset, size_t, httplib::DataSink& sink)
                                               {
                                                   // Example: a 1000-byte image announces 1000 bytes
                                                   // and sends 500; the next call comes with offset 500
                                                   // and returns false, which ends the response early.
                                                   const auto half = whole->size() / 2;
                                                   if (offset >= half)
                                                       return false;
                                                   return sink.write (whole->data() + offset, half - offset);
                                               });
                return;
            }

            response.set_content (std::string (static_cast<const char*> (served.getData()), served.getSize()),
                                  "application/octet-stream");
        }

        void appCheck (httplib::Response& response)
        {
            bool must, newer;
            {
                // Both flags are copied under one lock so the page shows a single consistent
                // state, and it is built after the lock is released.
                const std::lock_guard<std::mutex> guard (lock);
                must = mustUpdateApp;
                newer = newAppAvailable;
            }

            response.set_content (page (juce::String ("<input type=\"hidden\" id=\"mustUpdateApp\" value=\"") + (must ? "yes" : "no") + "\" />\n"
                                        + "<input type=\"hidden\" id=\"newAppAvailable\" value=\"" + (newer ? "yes" : "no") + "\" />\n"),
                                  "text/html");
        }
    };

    UpdateServer::UpdateServer (Options options) : impl (std::make_unique<Impl> (std::move (options)))
    {
        // An unknown fault in the options falls back to "none" here without relying on the caller
        // having checked it.
        impl->fault = isKnownFault (impl->options.fault) ? impl->options.fault : juce::String ("none");
        impl->mustUpdateApp = impl->options.mustUpdateApp;
        impl->newAppAvailable = impl->options.newAppAvailable;

        auto& s = impl->server;
        // Handlers capture the raw Impl pointer; it stays valid because stop() joins the server
        // thread before impl is destroyed.
        auto* d = impl.get();

        // Every path runs through one wrapper: log, fault delay, HTTP error, then the answer.
        const auto serve = [d] (std::function<void (httplib::Response&)> answer)
        {
            return [d, answer] (const httplib::Request& request, httplib::Response& response)
            {
                d->record (request);
                if (! d->delay (request.path))
                {
                    // A request given up by its delay gets 503 and no body.
                    response.status = 503;
                    return;
                }
                if (! d->answerHttpError (response))
                    answer (response);
            };
        };

        s.Get ("/fwUpgrader/checkNewFirmware.php", serve ([d] (auto& r) { d->check (r); }));
        s.Get ("/fwUpgrader/downloadFirmware.php", serve ([d] (auto& r) { d->download (r); }));
        s.Get ("/fwUpgrader/FwAppChangesLog.txt", serve ([d] (auto& r)
        {
            r.set_content ("V" + d->options.firmwareVersion.toStdString() + "\n- Faster key scanning\n- New velocity curves\n"
                           "V1.6\n- On/off velocity curve\n", "text/plain");
        }));
        s.Get ("/iosApp/simpleLogFromApp.php", serve ([d] (auto& r) { d->appCheck (r); }));
        s.Get ("/iosApp/appDoc/appHelp.php", serve ([] (auto& r)
        {
            r.set_content (page ("<h1>Tovi Rivi help</h1>\n<p>Connect your Tovi with its USB cable.</p>\n"), "text/html");
        }));

        // The control paths bypass the wrapper, so they are neither logged nor delayed, and a test
        // can still switch a fault off while no-answer or held-download holds other requests.
        s.Get ("/control/fault", [this] (const httplib::Request& request, httplib::Response& response)
        {
            // A missing name reads as empty, is not a known fault, and gets 400.
            const auto name = juce::String (request.get_param_value ("name"));
            if (! isKnownFault (name))
            {
                response.status = 400;
                response.set_content ("unknown fault\n", "text/plain");
                return;
            }
            setFault (name);
            response.set_content ("fault " + name.toStdString() + "\n", "text/plain");
        });

        s.Get ("/control/app", [this] (const httplib::Request& request, httplib::Response& response)
        {
            // A missing flag, or any value other than "yes", sets it false.
            setAppFlags (request.get_param_value ("mustUpdateApp") == "yes", request.get_param_value ("newAppAvailable") == "yes");
            response.set_content ("ok\n", "text/plain");
        });
    }

    UpdateServer::~UpdateServer()
    {
        stop();
    }

    bool UpdateServer::start()
    {
        // Once the thread runs, a second start keeps the binding it has.
        if (impl->thread.joinable())
            return true;

        auto& s = impl->server;
        // A port of 0 binds any free port; a failed bind leaves a port of 0 or less, which reports
        // failure.
        impl->port = impl->options.port == 0 ? s.bind_to_any_port ("127.0.0.1")
                                             : (s.bind_to_port ("127.0.0.1", impl->options.port) ? impl->options.port : -1);
        if (impl->port <= 0)
            return false;

        // listen_after_bind blocks this thread until server.stop().
        impl->thread = std::thread ([this] { impl->server.listen_after_bind(); });
        return true;
    }

    void UpdateServer::stop()
    {
        {
            const std::lock_guard<std::mutex> guard (impl->lock);
            // stopping is set under the lock before notifying, so a handler waiting in delay sees
            // it when it wakes.
            impl->stopping = true;
        }
        impl->released.notify_all();
        impl->server.stop();

        if (impl->thread.joinable())
            impl->thread.join();
    }

    int UpdateServer::getPort() const                   { return impl->port; }
    // Before start() the URL carries port -1.
    juce::String UpdateServer::getBaseUrl() const       { return "http://127.0.0.1:" + juce::String (impl->port) + "/"; }

    bool UpdateServer::isKnownFault (const juce::String& name)
    {
        for (auto* known : faultNames)
            if (name == known)
                return true;
        return false;
    }

    void UpdateServer::setFault (const juce::String& name)
    {
        {
            const std::lock_guard<std::mutex> guard (impl->lock);
            impl->fault = isKnownFault (name) ? name : juce::String ("none");
        }
        // Waking every waiter lets each recheck its own condition against the new fault.
        impl->released.notify_all();       // a held download goes once its fault is switched off
    }

    void UpdateServer::setAppFlags (bool mustUpdate, bool newAvailable)
    {
        const std::lock_guard<std::mutex> guard (impl->lock);
        impl->mustUpdateApp = mustUpdate;
        impl->newAppAvailable = newAvailable;
    }

    juce::MemoryBlock UpdateServer::getImage() const
    {
        const std::lock_guard<std::mutex> guard (impl->lock);
        return impl->image;
    }

    juce::StringArray UpdateServer::getRequests() const
    {
        const std::lock_guard<std::mutex> guard (impl->lock);
        return impl->requests;
    }
}
