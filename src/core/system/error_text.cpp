/*
 * Maps an errno value to a Chinese reason for messages about a failed file. Stacked cases share
 * one reason, and any number not listed gets a general text that carries the number itself.
 */
#include "core/system/error_text.h"

#include <cerrno>

namespace rebound {

std::string SystemErrorText(int error)
{
    switch (error) {
    case ENOENT:
        return "文件或目录不存在";
    case EACCES:
    // Both numbers come out to the person as one reason: no access permission.
    case EPERM:
        return "没有访问权限";
    case EROFS:
        return "文件系统只读";
    case ENOSPC:
        return "磁盘空间不足";
    case EDQUOT:
        return "超出磁盘配额";
    case EISDIR:
        return "这是一个目录";
    case ENOTDIR:
        return "路径中有一部分不是目录";
    case ENAMETOOLONG:
        return "文件名太长";
    case EIO:
        return "输入输出错误";
    case EMFILE:
    case ENFILE:
        return "打开的文件太多";
    case EFBIG:
    case EOVERFLOW:
        return "文件太大";
    case EEXIST:
        return "文件已存在";
    case EBUSY:
    case ETXTBSY:
        return "文件正被使用";
    case ELOOP:
        return "符号链接的层数太多";
    case EXDEV:
        return "不能跨文件系统移动";
    case ENOMEM:
        return "内存不足";
    case EINVAL:
        return "参数无效";
    case EAGAIN:
        return "资源暂时不可用，请稍后再试";
    case ENXIO:
    case ENODEV:
        return "设备不存在";
    case ENOTEMPTY:
        return "目录不是空的";
    case ESTALE:
        return "网络文件句柄已失效";
    case ETIMEDOUT:
        return "操作超时";
    case EINTR:
        return "操作被中断";
    case EBADF:
        return "文件描述符无效（已关闭或不能写）";
    case EPIPE:
        return "管道的读取方已关闭";
    case ECONNREFUSED:
        return "连接被拒绝";
    case EOPNOTSUPP:
        return "文件系统不支持此操作";
    // A number with no case, such as 9999, reads "系统错误（错误号9999）".
    default:
        // The C library's text is English; the number lets it be looked up.
        return "系统错误（错误号" + std::to_string(error) + "）";
    }
}

} // namespace rebound
