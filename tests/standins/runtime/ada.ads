--  The root of the language-defined library units.

package Ada is
   pragma Pure;
end Ada;
