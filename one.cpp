/*
 * Standalone libmpv probe: it loads the address in argv[1], applies any further name and value
 * argument pairs as options, and reports whether playback starts.
 */
#include <mpv/client.h>
#include <cstdio>
#include <cstring>
int main(int argc,char**argv){
  mpv_handle*h=mpv_create();
  mpv_set_option_string(h,"config","no");mpv_set_option_string(h,"vid","no");mpv_set_option_string(h,"audio-fallback-to-null","yes");
  // Pairs start at argv[2] and an odd final argument is ignored; they are set after the fixed
  // options, so they can override them.
  for (int i = 2; i + 1 < argc; i += 2) mpv_set_option_string(h, argv[i], argv[i+1]);
  mpv_initialize(h);
  mpv_request_log_messages(h, "v");
  mpv_observe_property(h,0,"time-pos",MPV_FORMAT_DOUBLE);
  const char*c[]={"loadfile",argv[1],nullptr}; mpv_command(h,c);
  // The loop stops after 10 seconds with no event, at the end of the file (printing its reason),
  // or at the first positive playback position.
  for(;;){ mpv_event*e=mpv_wait_event(h,10); if(e->event_id==MPV_EVENT_NONE){printf("timeout\n");break;}
    if(e->event_id==MPV_EVENT_LOG_MESSAGE){auto*m=(mpv_event_log_message*)e->data; if(strstr(m->prefix,"ffmpeg")||strstr(m->prefix,"lavf")||strstr(m->prefix,"cplayer")||strstr(m->prefix,"stream")) printf("[%s] %s", m->prefix, m->text);}
    if(e->event_id==MPV_EVENT_END_FILE){auto*f=(mpv_event_end_file*)e->data; printf("end reason %d error %s\n", f->reason, mpv_error_string(f->error));break;}
    if(e->event_id==MPV_EVENT_PROPERTY_CHANGE){auto*p=(mpv_event_property*)e->data; if(p->format==MPV_FORMAT_DOUBLE && *(double*)p->data>0) {printf("playing\n"); break;}}}
  mpv_terminate_destroy(h);
}
