#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpServer>

#include <vector>

namespace bench {

// A body of stored bytes and runs of zero bytes, made piece by piece as it is sent, so that a
// gigabyte of zeros never sits in memory.
class GeneratedBody {
public:
    GeneratedBody& append(const QByteArray& bytes);
    GeneratedBody& appendZeros(qint64 count);

    qint64 size() const;
    // At most maxBytes of the body from offset on.
    QByteArray read(qint64 offset, qint64 maxBytes) const;

private:
    struct Piece {
        QByteArray bytes;
        qint64 zeros = 0;

        qint64 size() const { return bytes.isEmpty() ? zeros : bytes.size(); }
    };
    std::vector<Piece> m_pieces;
};

// Serves each named body at every path below "/<name>/" on 127.0.0.1, byte ranges included, and
// sends it only as fast as the client reads.
class GeneratedBodyServer : public QTcpServer {
public:
    GeneratedBodyServer();

    void setBody(const QByteArray& name, const GeneratedBody& body);
    // "http://127.0.0.1:<port>"
    QByteArray origin() const;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QHash<QByteArray, GeneratedBody> m_bodies;
};

} // namespace bench
