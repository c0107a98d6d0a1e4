// A small X session manager (XSMP over ICE, through libSM) for the
// end-to-end test of the program's session restore: as a desktop's session
// manager does, it asks its clients to save their state, reads the restart
// and discard commands they set, and tells them to end. It listens on local
// sockets only and reports on standard output, one line each:
//   listening <value for SESSION_MANAGER>
//   registered <client id> new|again
//   property <client id> <name> <value>[<TAB><value>...]
//   interact <client id>
//   done <client id> <1 success | 0 failure>
//   closed <client id>
// Commands on standard input, one a line:
//   save [STYLE]      a checkpoint: save both ways, no shutdown
//   shutdown [STYLE]  the session ends: save both ways, shutdown, and Die to
//                     each client once it is done
//   quit
// STYLE is the interaction the clients may have: any (the default), errors
// or none. Started as "xsmpmanager --client-id ID", it gives every new client
// that id, whatever it holds, as a session manager may.

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One connected session client. Its address is handed to libSM as the data of every callback, so
// it must stay where it is from newClient() until closeConnection() or forget() removes it.
struct Client
{
    SmsConn sms = nullptr;
    // The connection under the session protocol. It gives the socket to poll, and it is how the
    // main loop and forget() find the client that belongs to a connection.
    IceConn ice = nullptr;
    // Empty until registerClient() has run.
    std::string id;
    // Set by the last save or shutdown command and read when the client reports that it is done,
    // to choose between Die and an ordinary end of the save.
    bool shuttingDown = false;
};

std::vector<std::unique_ptr<Client>> clients;
std::vector<IceConn> pending; // accepted, not yet a client
std::string givenId;          // the id for new clients; empty: generated

// Only processes on this machine, through its local sockets.
Bool localOnly(char *hostName)
{
    // A connection without a known host name is refused. The test is used both for the session
    // protocol and for the listening sockets.
    return hostName &&
           (std::strncmp(hostName, "local/", 6) == 0 || std::strncmp(hostName, "unix/", 5) == 0);
}

// Built from the stated length, since a property's value need not end with a null byte.
std::string text(const SmPropValue &value)
{
    return std::string(static_cast<const char *>(value.value), value.length);
}

Status registerClient(SmsConn sms, SmPointer data, char *previousId)
{
    auto *client = static_cast<Client *>(data);
    char *generated = previousId || !givenId.empty() ? nullptr : SmsGenerateClientID(sms);
    client->id = previousId         ? previousId
                 : generated        ? generated
                 : !givenId.empty() ? givenId
                                    : "1kvtest";
    SmsRegisterClientReply(sms, client->id.data());
    std::printf("registered %s %s\n", client->id.c_str(), previousId ? "again" : "new");
    std::free(previousId);
    std::free(generated);
    return 1;
}

// Grants the interaction at once and does not queue clients behind each other.
void interactRequest(SmsConn sms, SmPointer data, int)
{
    std::printf("interact %s\n", static_cast<Client *>(data)->id.c_str());
    SmsInteract(sms);
}

void interactDone(SmsConn, SmPointer, Bool)
{
}
// Saves that a client asks for are not carried out: only the commands on standard input start one.
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool)
{
}

// Granted at once, without waiting for the other clients to finish their first phase.
void saveYourselfPhase2Request(SmsConn sms, SmPointer)
{
    SmsSaveYourselfPhase2(sms);
}

// A failed save is reported but takes the same path as a good one. After a checkpoint the client
// is told that the save is complete and runs on; after a shutdown it is told to die, and its
// closing then arrives in closeConnection().
void saveYourselfDone(SmsConn sms, SmPointer data, Bool success)
{
    auto *client = static_cast<Client *>(data);
    std::printf("done %s %d\n", client->id.c_str(), success ? 1 : 0);
    if (client->shuttingDown)
        SmsDie(sms);
    else
        SmsSaveComplete(sms);
}

// The orderly end of a client, called from within IceProcessMessages(). The session part is
// cleaned up before the connection beneath it is closed, and the client is erased last because its
// id and connection are needed until then.
void closeConnection(SmsConn sms, SmPointer data, int count, char **reasons)
{
    auto *client = static_cast<Client *>(data);
    std::printf("closed %s\n", client->id.c_str());
    SmFreeReasons(count, reasons);
    IceConn ice = client->ice;
    pending.erase(std::remove(pending.begin(), pending.end(), ice), pending.end());
    SmsCleanUp(sms);
    // Without this the close would first be negotiated with the other side.
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    for (auto it = clients.begin(); it != clients.end(); ++it) {
        if (it->get() == client) {
            // Destroys the client and makes the iterator invalid, so the loop has to end right
            // here.
            clients.erase(it);
            break;
        }
    }
}

// Prints each property and keeps none. The properties and the array that holds them belong to this
// callback, so both are freed.
void setProperties(SmsConn, SmPointer data, int count, SmProp **props)
{
    auto *client = static_cast<Client *>(data);
    for (int i = 0; i < count; ++i) {
        std::string line = "property " + client->id + ' ' + props[i]->name + ' ';
        // A single CARD8 is a number in one byte and is printed as digits: the byte 2 becomes "2"
        // and not a control character. Other values are printed as text with tabs between them, so
        // blanks inside one restart argument stay readable.
        if (std::strcmp(props[i]->type, SmCARD8) == 0 && props[i]->num_vals == 1) {
            line += std::to_string(*static_cast<unsigned char *>(props[i]->vals[0].value));
        } else {
            for (int v = 0; v < props[i]->num_vals; ++v)
                line += (v ? "\t" : "") + text(props[i]->vals[v]);
        }
        std::printf("%s\n", line.c_str());
        SmFreeProperty(props[i]);
    }
    std::free(props);
}

// No property is stored, so there is nothing to delete but the list of names, which this callback
// owns.
void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

// Answers with an empty list, because a client that asks waits for a reply.
void getProperties(SmsConn sms, SmPointer)
{
    SmsReturnProperties(sms, 0, nullptr);
}

// Called by libSM when a connection has set up the session protocol, before the client registers.
// A result other than zero accepts it.
Status newClient(SmsConn sms, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    auto client = std::make_unique<Client>();
    client->sms = sms;
    client->ice = SmsGetIceConnection(sms);
    // Taken before the move below. Moving the unique_ptr leaves the client at the same address, so
    // the callbacks' data stays valid.
    SmPointer data = client.get();
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    // Every callback filled in from here on needs its bit in the mask above, and every bit its
    // callback.
    callbacks->register_client = {registerClient, data};
    callbacks->interact_request = {interactRequest, data};
    callbacks->interact_done = {interactDone, data};
    callbacks->save_yourself_request = {saveYourselfRequest, data};
    callbacks->save_yourself_phase2_request = {saveYourselfPhase2Request, data};
    callbacks->save_yourself_done = {saveYourselfDone, data};
    callbacks->close_connection = {closeConnection, data};
    callbacks->set_properties = {setProperties, data};
    callbacks->delete_properties = {deleteProperties, data};
    callbacks->get_properties = {getProperties, data};
    clients.push_back(std::move(client));
    return 1;
}

// The end of a connection that broke without a closing message. It prints the same line as an
// orderly close, so the reader sees one kind of end. A connection that never became a client is
// dropped without a line.
void forget(IceConn ice)
{
    for (auto it = clients.begin(); it != clients.end(); ++it) {
        if ((*it)->ice == ice) {
            std::printf("closed %s\n", (*it)->id.c_str());
            SmsCleanUp((*it)->sms);
            clients.erase(it);
            break;
        }
    }
    pending.erase(std::remove(pending.begin(), pending.end(), ice), pending.end());
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
}

void command(const std::string &line)
{
    const std::string::size_type blank = line.find(' ');
    const std::string verb = line.substr(0, blank);
    const std::string style = blank == std::string::npos ? "any" : line.substr(blank + 1);
    const bool shutdown = verb == "shutdown";
    if (verb != "save" && !shutdown)
        return;
    int interaction = SmInteractStyleAny;
    if (style == "none")
        interaction = SmInteractStyleNone;
    else if (style == "errors")
        interaction = SmInteractStyleErrors;
    else if (style != "any")
        return;
    for (const auto &client : clients) {
        client->shuttingDown = shutdown;
        SmsSaveYourself(client->sms, SmSaveBoth, shutdown ? True : False, interaction, False);
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 3 && std::strcmp(argv[1], "--client-id") == 0)
        givenId = argv[2];
    char error[256] = "";
    if (!SmsInitialize("Kelvane tests", "1.0", newClient, nullptr, localOnly, sizeof error,
                       error)) {
        std::fprintf(stderr, "xsmpmanager: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj *listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "xsmpmanager: %s\n", error);
        return 1;
    }
    for (int i = 0; i < count; ++i)
        IceSetHostBasedAuthProc(listeners[i], localOnly);
    char *ids = IceComposeNetworkIdList(count, listeners);
    // The local sockets only: that is what the clients on this machine use.
    std::string local;
    for (char *id = std::strtok(ids, ","); id; id = std::strtok(nullptr, ",")) {
        if (std::strncmp(id, "local/", 6) == 0 || std::strncmp(id, "unix/", 5) == 0)
            local += (local.empty() ? "" : ",") + std::string(id);
    }
    std::free(ids);
    std::printf("listening %s\n", local.c_str());

    std::string input;
    bool quit = false;
    while (!quit) {
        std::vector<pollfd> fds;
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        for (int i = 0; i < count; ++i)
            fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        std::vector<IceConn> open(pending);
        for (const auto &client : clients) {
            if (client->ice && std::find(open.begin(), open.end(), client->ice) == open.end())
                open.push_back(client->ice);
        }
        for (IceConn ice : open)
            fds.push_back({IceConnectionNumber(ice), POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;

        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0)
                break;
            input.append(buffer, got);
            for (size_t end; !quit && (end = input.find('\n')) != std::string::npos;) {
                const std::string line = input.substr(0, end);
                input.erase(0, end + 1);
                quit = line == "quit";
                command(line);
            }
        }
        for (int i = 0; i < count; ++i) {
            if (fds[1 + i].revents & POLLIN) {
                IceAcceptStatus status;
                if (IceConn ice = IceAcceptConnection(listeners[i], &status))
                    pending.push_back(ice);
            }
        }
        for (size_t i = 0; i < open.size(); ++i) {
            if (!(fds[1 + count + i].revents & (POLLIN | POLLHUP)))
                continue;
            IceConn ice = open[i];
            const IceProcessMessagesStatus status = IceProcessMessages(ice, nullptr, nullptr);
            if (status == IceProcessMessagesIOError) {
                forget(ice);
                continue;
            }
            // A connection becomes a client once its session protocol is set
            // up; from then on it is served as one.
            for (const auto &client : clients) {
                if (client->ice == ice) {
                    pending.erase(std::remove(pending.begin(), pending.end(), ice), pending.end());
                    break;
                }
            }
        }
    }
    IceFreeListenObjs(count, listeners);
    return 0;
}
